#pragma once

// Giving back the memory pages that hold read-only bytes of the program's own
// file: the pages leave the process, and the system brings them back from the
// file (or its cache) when the bytes are next read, unchanged. One
// implementation per system (platform/*/ReleaseFilePages.cpp).

#include <cstdint>
#include <span>

namespace kelvaro {

// The bytes must lie in a read-only mapping of the program's file, as its
// embedded resources do: every page that holds any of them is given back,
// which for such a mapping loses nothing. Where the system has no such call,
// the pages simply stay.
void releaseFilePages(std::span<const std::uint8_t> bytes) noexcept;

} // namespace kelvaro
