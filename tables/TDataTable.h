#pragma once

// A table of plain bytes: copying and storing carry the item bytes verbatim
// (all Count() slots, holes and their links included).

#include "tables/ClassRegistry.h"
#include "tables/TBaseTable.h"

namespace kelvaro {

class TDataTable : public TBaseTable {
public:
    TClass ClassType() const override { return ClassOf<TDataTable>(); }
    using TBaseTable::TBaseTable;

    void Load(TStorage& storage) override;
    void Store(TStorage& storage) override;

protected:
    // Copies into another data table; any other destination raises EConvertError.
    void AssignTo(TPersistent* dest) const override;
    void CheckLoadedCount(TStorage& storage, std::int32_t count, std::int32_t liveCount) override;

private:
    std::int64_t storedDataBytes(std::uint16_t version) const;
};

} // namespace kelvaro
