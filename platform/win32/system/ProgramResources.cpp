// The program's resources on Windows: real PE resources of the program file,
// found with FindResourceW under their names and string types, loaded with
// LoadResource and locked with LockResource. They are part of the loaded image,
// so loading never fails for a found one and freeing releases nothing.
#include "resources/ProgramResourceList.h"
#include "resources/Resources.h"

#include "platform/win32/system/ResourceNames.h"
#include "platform/win32/system/WideText.h"

#include <map>
#include <mutex>
#include <set>
#include <windows.h>

namespace kelvaro {

namespace {

class ProgramModule final : public ResourceModule {
public:
    ResourceHandle findResource(std::string_view name, std::string_view type) const override
    {
        // The system compares names without case; the program's names are exact.
        if (!isProgramResource(name, type))
            return 0;
        HRSRC found = ::FindResourceW(module(), utf8ToWide(name).c_str(), utf8ToWide(type).c_str());
        if (found == nullptr)
            return 0;
        const auto handle = reinterpret_cast<ResourceHandle>(found);
        const std::lock_guard lock(m_mutex);
        m_found.insert(handle);
        return handle;
    }

    ResourceHandle loadResource(ResourceHandle found) const override
    {
        const std::lock_guard lock(m_mutex);
        // Only handles that findResource gave reach the system.
        if (m_found.count(found) == 0)
            return 0;
        HGLOBAL loaded = ::LoadResource(module(), reinterpret_cast<HRSRC>(found));
        if (loaded == nullptr)
            return 0;
        const auto handle = reinterpret_cast<ResourceHandle>(loaded);
        m_loaded[handle] = found;
        return handle;
    }

    std::span<const std::uint8_t> lockResource(ResourceHandle loaded) const override
    {
        ResourceHandle found = 0;
        {
            const std::lock_guard lock(m_mutex);
            const auto at = m_loaded.find(loaded);
            if (at == m_loaded.end())
                return {};
            found = at->second;
        }
        const auto* bytes
            = static_cast<const std::uint8_t*>(::LockResource(reinterpret_cast<HGLOBAL>(loaded)));
        const DWORD size = ::SizeofResource(module(), reinterpret_cast<HRSRC>(found));
        if (bytes == nullptr || size == 0)
            return {};
        return { bytes, size };
    }

    void freeResource(ResourceHandle loaded) const override
    {
        const std::lock_guard lock(m_mutex);
        if (m_loaded.count(loaded) != 0)
            ::FreeResource(reinterpret_cast<HGLOBAL>(loaded));
    }

    std::string_view nameAt(const std::uint8_t* address) const override
    {
        if (address == nullptr)
            return {};
        for (std::size_t i = 0; i < detail::programResourceCount; ++i) {
            const auto& entry = detail::programResourceNames[i];
            const auto bytes = lockResource(loadResource(findResource(entry.name, entry.type)));
            if (bytes.data() == address)
                return entry.name;
        }
        return {};
    }

private:
    static HMODULE module() { return ::GetModuleHandleW(nullptr); }

    static bool isProgramResource(std::string_view name, std::string_view type)
    {
        for (std::size_t i = 0; i < detail::programResourceCount; ++i) {
            const auto& entry = detail::programResourceNames[i];
            if (name == entry.name && type == entry.type)
                return true;
        }
        return false;
    }

    mutable std::mutex m_mutex;
    // Every handle that FindResourceW gave; the only ones loadResource takes.
    mutable std::set<ResourceHandle> m_found;
    // Each loaded handle with the found one it was loaded from (its size).
    mutable std::map<ResourceHandle, ResourceHandle> m_loaded;
};

} // namespace

const ResourceModule& programModule()
{
    static const ProgramModule module;
    return module;
}

std::size_t embeddedResourceCount()
{
    return detail::programResourceCount;
}

detail::ProgramResourceId detail::programResourceAt(std::size_t index)
{
    return { programResourceNames[index].name, programResourceNames[index].type };
}

} // namespace kelvaro
