// Code addresses on Windows: the module (the program or a DLL) that holds an
// address is found from the address itself; its handle is its load address.
#include "services/CodeAddress.h"

#include <windows.h>

namespace kelvaro {

std::uintptr_t imageOffsetOf(const void* address)
{
    const auto value = reinterpret_cast<std::uintptr_t>(address);
    HMODULE module = nullptr;
    // UNCHANGED_REFCOUNT: only asking, so the module is not kept loaded.
    const DWORD flags = GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT;
    if (::GetModuleHandleExW(flags, static_cast<LPCWSTR>(address), &module) != 0 && module != nullptr) {
        const auto base = reinterpret_cast<std::uintptr_t>(module);
        if (value >= base)
            return value - base;
    }
    return value;
}

} // namespace kelvaro
