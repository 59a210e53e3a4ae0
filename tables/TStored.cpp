/*
 * Supplies defaults that do nothing, so a stored class without state overrides neither.
 */
#include "tables/TStored.h"

namespace kelvaro {

void TStored::Load(TStorage&)
{
}

void TStored::Store(TStorage&)
{
}

} // namespace kelvaro
