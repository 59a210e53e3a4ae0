// Code addresses on POSIX systems: the dynamic loader tells the image that
// holds an address and where it was loaded.
#include "services/CodeAddress.h"

#include <dlfcn.h>

namespace kelvaro {

std::uintptr_t imageOffsetOf(const void* address)
{
    Dl_info info {};
    const auto value = reinterpret_cast<std::uintptr_t>(address);
    if (::dladdr(address, &info) != 0 && info.dli_fbase != nullptr) {
        const auto base = reinterpret_cast<std::uintptr_t>(info.dli_fbase);
        if (value >= base)
            return value - base;
    }
    return value;
}

} // namespace kelvaro
