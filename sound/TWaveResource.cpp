#include "sound/TWaveResource.h"

#include <string>

#include "services/Exceptions.h"
#include "sound/AudioOutput.h"

namespace kelvaro {

namespace {
constexpr const char* WaveResourceType = "WAVE";
}

TWaveResource::TWaveResource(const char* Name, const ResourceModule& Module)
    : m_module(Module)
{
    m_handle = m_module.findResource(Name, WaveResourceType);
    if (m_handle == 0)
        throw EResNotFound("Wave " + std::string(Name) + " not found");
    // A failure leaves the constructor, so the destructor never sees a handle
    // that was only found, not loaded.
    m_handle = m_module.loadResource(m_handle);
    if (m_handle == 0)
        throw EOutOfResources("Wave " + std::string(Name) + " not loaded");
}

TWaveResource::~TWaveResource()
{
    if (m_handle != 0)
        m_module.freeResource(m_handle);
}

void TWaveResource::Play(std::uint16_t Flags)
{
    const auto bytes = m_module.lockResource(m_handle);
    static_cast<void>(audioOutput().play(bytes, Flags | PlayFlag::Memory));
}

} // namespace kelvaro
