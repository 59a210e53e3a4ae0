#include "tables/TDataTable.h"

#include "services/Exceptions.h"
#include "tables/TStorage.h"
#include "tables/TableConstants.h"

#include <cstring>

namespace kelvaro {

using namespace tableconst;

namespace {

[[noreturn]] void corrupt(const std::string& what)
{
    throw EReadError("Stored data table is corrupt: " + what);
}

} // namespace

void TDataTable::AssignTo(TPersistent* dest) const
{
    auto* table = dynamic_cast<TDataTable*>(dest);
    if (table == nullptr) {
        TStored::AssignTo(dest);
        return;
    }
    if (table == this)
        return;
    assignBaseTo(*table, Sorted());
    if (Count() > 0)
        std::memcpy(
            table->Data(), Data(), static_cast<std::size_t>(static_cast<std::int64_t>(Count()) * Stride()));
}

void TDataTable::Store(TStorage& storage)
{
    storage.SetClassVersion(ClassOf<TDataTable>(), DataTableVersion);
    TBaseTable::Store(storage);
    storage.Write(Data(), static_cast<std::int64_t>(Count()) * Stride());
}

std::int64_t TDataTable::storedDataBytes(std::uint16_t version) const
{
    // Version 0 wrote the whole block that a blank table allocates for the
    // count: the count rounded up to the growth step.
    const std::int64_t slots = version >= 1 ? Count() : Capacity();
    return slots * Stride();
}

void TDataTable::CheckLoadedCount(TStorage& storage, std::int32_t count, std::int32_t)
{
    const std::uint16_t version = storage.GetClassVersion(ClassOf<TDataTable>());
    const std::int64_t delta = Delta();
    const std::int64_t slots = version >= 1 ? count : (count + delta - 1) / delta * delta;
    if (slots * Stride() > storage.RemainingBytes())
        corrupt("the items run past the end of the data");
}

void TDataTable::Load(TStorage& storage)
{
    TBaseTable::Load(storage);
    const std::uint16_t version = storage.GetClassVersion(ClassOf<TDataTable>());
    if (version > DataTableVersion)
        corrupt("unknown format version " + std::to_string(version));
    storage.ReadExact(Data(), storedDataBytes(version));
    // The slot bytes of the holes carry the chain's links a second time; they
    // must agree with the chain, or the next insertion would follow a wrong link.
    if (Static()) {
        std::int32_t expected = FreeHead();
        for (std::int32_t i = 0; i < Count(); ++i) {
            if (!isHole(i))
                continue;
            std::int32_t next = NoHole;
            for (std::int32_t j = i + 1; j < Count(); ++j)
                if (isHole(j)) {
                    next = j;
                    break;
                }
            if (i != expected || linkOf(i) != next)
                corrupt("the links in the holes do not match the chain");
            expected = next;
        }
    }
}

} // namespace kelvaro
