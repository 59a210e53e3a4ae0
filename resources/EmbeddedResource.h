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
// Puts in place only the headers of the resource at `index` (a picture's file
// up to its pixels; all of any other resource), which the page's module keeps
// in one stream of their own, so that the pictures can be checked at the start
// and each one's pixels unpacked only when it is first drawn.
void unpackEmbeddedResourceHeaders(std::size_t index);

} // namespace kelvaro::detail
