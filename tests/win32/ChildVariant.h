#pragma once

// The VARIANT that names a child of an accessible object in the system's
// accessibility calls; CHILDID_SELF names the object itself.

#include <oleacc.h>
#include <windows.h>

namespace kelvaro::testing_support {

inline VARIANT childVariant(long id = CHILDID_SELF)
{
    VARIANT v;
    ::VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = id;
    return v;
}

} // namespace kelvaro::testing_support
