/*
 * Turns a return address into an image offset and formats addresses as fixed-width hexadecimal.
 */
#include "services/CodeAddress.h"

#include <cstdio>

namespace kelvaro {

namespace {
constexpr std::uintptr_t low32Bits = 0xFFFFFFFFU;
constexpr std::size_t hexDigits = 8;
} // namespace

std::uintptr_t callerCodeAddress()
{
    // Level 0 is this function's own return address, which lies in its caller only while this
    // function is not inlined.
    return imageOffsetOf(__builtin_return_address(0));
}

std::string formatCodeAddress(std::uintptr_t address)
{
    char digits[hexDigits + 1] = {};
    std::snprintf(digits, sizeof digits, "%08X", static_cast<unsigned>(address & low32Bits));
    return digits;
}

} // namespace kelvaro
