/*
 * Names an object by its dynamic type, through typeid on *this.
 */
#include "tables/TObject.h"

#include "tables/ClassRegistry.h"

#include <typeinfo>

namespace kelvaro {

std::string TObject::ClassName() const
{
    return unqualifiedTypeName(typeid(*this));
}

} // namespace kelvaro
