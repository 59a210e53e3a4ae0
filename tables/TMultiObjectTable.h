#pragma once

// An object table under a name of its own, with no behaviour of its own.

#include "tables/TObjectTable.h"

namespace kelvaro {

class TMultiObjectTable : public TObjectTable {
public:
    TClass ClassType() const override { return ClassOf<TMultiObjectTable>(); }
    using TObjectTable::TObjectTable;

    static std::unique_ptr<TMultiObjectTable> CreateOwning(TClass itemClass);
};

} // namespace kelvaro
