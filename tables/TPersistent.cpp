/*
 * Copies by double dispatch: Assign hands the work to the source's AssignTo, and where no class
 * overrides that, the base version has the destination raise the error.
 */
#include "tables/TPersistent.h"

#include "tables/ObjectErrors.h"

namespace kelvaro {

void TPersistent::Assign(const TPersistent* source)
{
    if (source == nullptr)
        AssignError(nullptr);
    source->AssignTo(this);
}

void TPersistent::AssignTo(TPersistent* dest) const
{
    dest->AssignError(this);
}

void TPersistent::AssignError(const TPersistent* source) const
{
    const std::string sourceName = source != nullptr ? source->ClassName() : std::string("nil");
    throw EConvertError("Cannot assign a " + sourceName + " to a " + ClassName());
}

} // namespace kelvaro
