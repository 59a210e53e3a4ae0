/*
 * Hands out resources held in a vector through numeric handles and counts how they are used. A
 * caller finds a resource, loads the found handle, locks the loaded handle to reach the bytes, and
 * frees it once for each load. An entry's loaded counter decides whether its loaded handle is
 * valid at that moment. The counters are mutable because the calls that change them are const.
 */
#include "resources/MemoryResourceModule.h"

namespace kelvaro {

namespace {
// Found handles are index + FoundTag, loaded handles index + LoadedTag, so the
// two kinds never meet and neither is 0.
constexpr ResourceHandle FoundTag = 0x1000;
constexpr ResourceHandle LoadedTag = 0x100000;
} // namespace

void MemoryResourceModule::add(
    std::string name, std::string type, std::vector<std::uint8_t> bytes, bool loadFails)
{
    m_entries.push_back(Entry { std::move(name), std::move(type), std::move(bytes), loadFails });
}

const MemoryResourceModule::Entry* MemoryResourceModule::entryFor(
    ResourceHandle handle, ResourceHandle tag) const
{
    // Testing handle < tag first keeps the subtraction from going below zero. The FoundTag bound
    // refuses a loaded handle looked up as a found one, however many entries there are: 0x100002 -
    // 0x1000 is 0xFF002, far above 0x1000.
    if (handle < tag || handle - tag >= m_entries.size() || handle - tag >= FoundTag)
        return nullptr;
    return &m_entries[handle - tag];
}

ResourceHandle MemoryResourceModule::findResource(std::string_view name, std::string_view type) const
{
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].name == name && m_entries[i].type == type)
            return i + FoundTag;
    return 0;
}

ResourceHandle MemoryResourceModule::loadResource(ResourceHandle found) const
{
    const Entry* entry = entryFor(found, FoundTag);
    if (entry == nullptr || entry->loadFails)
        return 0;
    ++m_loads;
    ++entry->loaded;
    // Loading a resource twice gives the same handle twice, so the counter, not the handle, tells
    // how many frees are still due. The entry at index 2 goes from 0x1002 to 0x100002.
    return found - FoundTag + LoadedTag;
}

std::span<const std::uint8_t> MemoryResourceModule::lockResource(ResourceHandle loaded) const
{
    const Entry* entry = entryFor(loaded, LoadedTag);
    if (entry == nullptr || entry->loaded == 0)
        return {};
    ++entry->locked;
    return entry->bytes;
}

std::span<const std::uint8_t> MemoryResourceModule::lockResourceHeaders(ResourceHandle loaded) const
{
    const Entry* entry = entryFor(loaded, LoadedTag);
    if (entry == nullptr || entry->loaded == 0)
        return {};
    return entry->bytes;
}

int MemoryResourceModule::sumFor(std::string_view name, int Entry::*counter) const
{
    int sum = 0;
    for (const auto& entry : m_entries)
        if (entry.name == name)
            sum += entry.*counter;
    return sum;
}

int MemoryResourceModule::lockCount(std::string_view name) const
{
    return sumFor(name, &Entry::locked);
}

const MemoryResourceModule::Entry* MemoryResourceModule::loadedEntry(ResourceHandle loaded) const
{
    const Entry* entry = entryFor(loaded, LoadedTag);
    if (entry == nullptr || entry->loaded == 0) {
        ++m_badFrees;
        return nullptr;
    }
    return entry;
}

void MemoryResourceModule::freeResource(ResourceHandle loaded) const
{
    const Entry* entry = loadedEntry(loaded);
    if (entry == nullptr)
        return;
    --entry->loaded;
    ++m_frees;
    m_freed.push_back(loaded);
}

void MemoryResourceModule::setAside(ResourceHandle loaded) const
{
    // Only a loaded resource can be set aside; anything else is a bad free's kin.
    if (const Entry* entry = loadedEntry(loaded))
        ++entry->setAside;
}

int MemoryResourceModule::setAsideCount(std::string_view name) const
{
    return sumFor(name, &Entry::setAside);
}

std::string_view MemoryResourceModule::nameAt(const std::uint8_t* address) const
{
    // An empty vector's data() may be null, so without the first test a null address could match
    // an empty resource.
    for (const auto& entry : m_entries)
        if (!entry.bytes.empty() && entry.bytes.data() == address)
            return entry.name;
    return {};
}

} // namespace kelvaro
