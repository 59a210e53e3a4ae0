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

// Puts the resource at `index` in place before its bytes are first read: the
// page's module unpacks the stream that holds it (PackedStream.h), once, on
// whichever thread asks first; elsewhere there is nothing to do.
void unpackEmbeddedResource(std::size_t index);

} // namespace kelvaro::detail
