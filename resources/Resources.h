#pragma once

// The program's resources: named blobs of a type ("WAVE", "BITMAP", "ICON",
// "TEXT"), packed into the executable at build time. The sound bank and the game
// reach them through a ResourceModule: find, load, lock, free. Handles are
// opaque; 0 means none.

#include <cstdint>
#include <span>
#include <string_view>

namespace kelvaro {

using ResourceHandle = std::uintptr_t;

class ResourceModule {
public:
    virtual ~ResourceModule() = default;
    // The found resource of that name and type (names are exact, types too), or 0.
    virtual ResourceHandle findResource(std::string_view name, std::string_view type) const = 0;
    // The loaded resource for a found one, or 0 when it cannot be loaded.
    virtual ResourceHandle loadResource(ResourceHandle found) const = 0;
    // The bytes of a loaded resource; they stay valid until the module goes.
    // Empty for a handle that is not a loaded resource of this module.
    virtual std::span<const std::uint8_t> lockResource(ResourceHandle loaded) const = 0;
    // The same bytes as lockResource, of which only the headers are sure to
    // be in place: for a "BITMAP" its file up to the pixels, for other types
    // all of it. A module that unpacks its resources puts a picture's pixels
    // in place only when lockResource is called for it, so that a reader can
    // check every picture's headers early without unpacking them all; the
    // pixels must not be read before that call. Modules whose bytes are all in
    // place give lockResource's answer.
    virtual std::span<const std::uint8_t> lockResourceHeaders(ResourceHandle loaded) const
    {
        return lockResource(loaded);
    }
    virtual void freeResource(ResourceHandle loaded) const = 0;
    // Says that a loaded resource will not be read for a while. It stays
    // loaded, and its bytes read the same when next read; a module whose bytes
    // are pages of the program's file gives those pages back meanwhile, so
    // that they cost the process no memory. Others have nothing to give back.
    virtual void setAside(ResourceHandle /*loaded*/) const { }
    // The name of the resource whose bytes begin at the address, or "" (used by
    // the simulated audio output to say which sound plays).
    virtual std::string_view nameAt(const std::uint8_t* address) const = 0;
};

// The resources embedded in this program. Loading never fails and freeing
// releases nothing: the bytes are part of the executable's read-only data.
const ResourceModule& programModule();

// Convenience for code that only reads: the bytes of a resource of the program,
// empty when absent.
std::span<const std::uint8_t> resourceBytes(std::string_view name, std::string_view type);

// The number of resources embedded in the program, and the name and type of the
// one at an index below that number (for listings and tests).
std::size_t embeddedResourceCount();
std::string_view embeddedResourceName(std::size_t index);
std::string_view embeddedResourceType(std::size_t index);

} // namespace kelvaro
