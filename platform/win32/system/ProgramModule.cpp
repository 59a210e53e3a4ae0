/*
 * Finds, loads and locks the program's own PE resources, accepting only handles it has given out
 * itself. findResource() records a handle in m_found, loadResource() takes only those and maps the
 * loaded handle to the found one in m_loaded, and lockResource() needs that pair because the size
 * is asked of the found handle. The mutex guards both collections. A failure is a handle of 0 or
 * an empty span, and a 0 passed on to the next step fails there too.
 */
#include "platform/win32/system/ProgramModule.h"

#include "platform/win32/system/ResourceNames.h"
#include "platform/win32/system/WideText.h"
#include "services/ReleaseFilePages.h"

#include <windows.h>

namespace kelvaro {

namespace {
HMODULE programFile()
{
    return ::GetModuleHandleW(nullptr);
}
} // namespace

ResourceHandle ProgramModule::findResource(std::string_view name, std::string_view type) const
{
    if (!isProgramResource(name, type))
        return 0;
    HRSRC found = ::FindResourceW(programFile(), utf8ToWide(name).c_str(), utf8ToWide(type).c_str());
    if (found == nullptr)
        return 0;
    const auto handle = reinterpret_cast<ResourceHandle>(found);
    const std::lock_guard lock(m_mutex);
    m_found.insert(handle);
    return handle;
}

ResourceHandle ProgramModule::loadResource(ResourceHandle found) const
{
    const std::lock_guard lock(m_mutex);
    // Only handles that findResource gave reach the system.
    if (m_found.count(found) == 0)
        return 0;
    HGLOBAL loaded = ::LoadResource(programFile(), reinterpret_cast<HRSRC>(found));
    if (loaded == nullptr)
        return 0;
    const auto handle = reinterpret_cast<ResourceHandle>(loaded);
    m_loaded[handle] = found;
    return handle;
}

std::span<const std::uint8_t> ProgramModule::lockResource(ResourceHandle loaded) const
{
    ResourceHandle found = 0;
    {
        // Held only for the lookup; the copy in found is enough for the system calls below.
        const std::lock_guard lock(m_mutex);
        const auto at = m_loaded.find(loaded);
        if (at == m_loaded.end())
            return {};
        found = at->second;
    }
    const auto* bytes = static_cast<const std::uint8_t*>(::LockResource(reinterpret_cast<HGLOBAL>(loaded)));
    const DWORD size = ::SizeofResource(programFile(), reinterpret_cast<HRSRC>(found));
    if (bytes == nullptr || size == 0)
        return {};
    return { bytes, size };
}

void ProgramModule::freeResource(ResourceHandle loaded) const
{
    const std::lock_guard lock(m_mutex);
    // The entry stays in m_loaded, so the handle can still be locked afterwards.
    if (m_loaded.count(loaded) != 0)
        ::FreeResource(reinterpret_cast<HGLOBAL>(loaded));
}

// The resources are read-only pages of the program's image.
void ProgramModule::setAside(ResourceHandle loaded) const
{
    releaseFilePages(lockResource(loaded));
}

std::string_view ProgramModule::nameAt(const std::uint8_t* address) const
{
    // An entry that cannot be found ends as an empty span whose data() is null, which a null
    // address would match.
    if (address == nullptr)
        return {};
    for (std::size_t i = 0; i < detail::programResourceCount; ++i) {
        const auto& entry = detail::programResourceNames[i];
        // Each of the three calls takes m_mutex itself, and std::mutex is not recursive, so it
        // must not be held here.
        const auto bytes = lockResource(loadResource(findResource(entry.name, entry.type)));
        if (bytes.data() == address)
            return entry.name;
    }
    return {};
}

bool ProgramModule::isProgramResource(std::string_view name, std::string_view type)
{
    for (std::size_t i = 0; i < detail::programResourceCount; ++i) {
        const auto& entry = detail::programResourceNames[i];
        if (name == entry.name && type == entry.type)
            return true;
    }
    return false;
}

} // namespace kelvaro
