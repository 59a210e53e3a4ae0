/*
 * Makes an owning table of this class through the constructor inherited from TObjectTable.
 */
#include "tables/TMultiObjectTable.h"

namespace kelvaro {

std::unique_ptr<TMultiObjectTable> TMultiObjectTable::CreateOwning(TClass itemClass)
{
    return std::make_unique<TMultiObjectTable>(OwningTag {}, itemClass);
}

} // namespace kelvaro
