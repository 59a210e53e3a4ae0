#pragma once

// One entry of the table of resources that the build packs into the program
// (written by resources/EmbedResources.cmake, or for the page by
// tools/web/pack-resources.mjs). Only resources/Resources.cpp reads it.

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

// Puts the resources in place before their bytes are first read: the page's
// module unpacks them (PackedResources.h); elsewhere there is nothing to do.
void unpackEmbeddedResources();

} // namespace kelvaro::detail
