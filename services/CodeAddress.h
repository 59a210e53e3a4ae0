#pragma once

// Code addresses as the error reports show them: an offset into the program
// image (or shared library) that holds the code, so that the same place gives
// the same figure from run to run whatever address the loader chose. The
// reports write them as 8 hexadecimal digits, the low 32 bits.

#include <cstdint>
#include <string>

namespace kelvaro {

// The offset of a code address into its image; the address itself when it
// belongs to no known image. One implementation per system (platform/*/ImageOffset.cpp).
std::uintptr_t imageOffsetOf(const void* address);

// The image offset of the instruction, in the function that calls this one,
// right after the call: the place where that function raises an error. Raise
// range errors and overflows as ERangeError(message, callerCodeAddress()).
[[gnu::noinline]] std::uintptr_t callerCodeAddress();

// 8 upper-case hexadecimal digits with leading zeros: the low 32 bits.
std::string formatCodeAddress(std::uintptr_t address);

} // namespace kelvaro
