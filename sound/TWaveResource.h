#pragma once

// A sound held as a resource of type "WAVE" of a resource module: found and
// loaded when the object is made, released when it is destroyed, and played
// straight from the module's memory.

#include <cstdint>

#include "resources/Resources.h"
#include "sound/TWave.h"

namespace kelvaro {

class TWaveResource : public TWave {
public:
    // Finds and loads the resource. Raises EResNotFound "Wave <name> not found"
    // when the module has no such wave, EOutOfResources "Wave <name> not loaded"
    // when it cannot load it; nothing is held then. The module must outlive
    // the object.
    TWaveResource(const char* Name, const ResourceModule& Module);
    ~TWaveResource() override;

    // Hands the wave's bytes to the audio output with Flags | Memory. Whether the
    // output played it is not looked at: a sound that cannot be played is
    // skipped.
    void Play(std::uint16_t Flags) override;

    // The loaded resource; never 0 once construction has succeeded.
    ResourceHandle Handle() const { return m_handle; }

private:
    const ResourceModule& m_module;
    ResourceHandle m_handle = 0;
};

} // namespace kelvaro
