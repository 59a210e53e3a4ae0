#pragma once

// One entry of the table of resources that the build packs into the program
// (written by resources/EmbedResources.cmake). Only resources/Resources.cpp reads it.

#include <cstddef>
#include <cstdint>

namespace kelvaro::detail {

struct EmbeddedResource {
    const char* name;
    const char* type;
    const std::uint8_t* begin;
    const std::uint8_t* end;
};

// embeddedResourceCount entries, followed by one entry of null pointers.
extern const EmbeddedResource embeddedResourceTable[];
extern const std::size_t embeddedResourceCount;

} // namespace kelvaro::detail
