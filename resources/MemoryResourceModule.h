#pragma once

// A resource module over resources held in memory: for tests and for tools that
// need a module other than the program's. A resource can be marked so that
// loading it fails, and the module counts what is loaded and freed, so that a
// test can check that every loaded resource is released exactly once.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "resources/Resources.h"

namespace kelvaro {

class MemoryResourceModule final : public ResourceModule {
public:
    // Adds a resource; a later one of the same name and type is never found.
    // Add every resource before locking any: adding may move the bytes.
    void add(std::string name, std::string type, std::vector<std::uint8_t> bytes, bool loadFails = false);

    ResourceHandle findResource(std::string_view name, std::string_view type) const override;
    ResourceHandle loadResource(ResourceHandle found) const override;
    // Counts the call, for the resource's name.
    std::span<const std::uint8_t> lockResource(ResourceHandle loaded) const override;
    // The same bytes, without counting: all of them are in place.
    std::span<const std::uint8_t> lockResourceHeaders(ResourceHandle loaded) const override;
    void freeResource(ResourceHandle loaded) const override;
    // Counts the call; memory of the heap has nothing to give back.
    void setAside(ResourceHandle loaded) const override;
    std::string_view nameAt(const std::uint8_t* address) const override;

    int loadCount() const { return m_loads; }
    // How often a loaded resource of that name was set aside.
    int setAsideCount(std::string_view name) const;
    // How often a loaded resource of that name was locked whole (lockResource).
    int lockCount(std::string_view name) const;
    int freeCount() const { return m_frees; }
    // Frees (and set-asides) of handles that were not loaded, or were freed already.
    int badFreeCount() const { return m_badFrees; }
    // Loaded handles in the order in which they were freed.
    const std::vector<ResourceHandle>& freedHandles() const { return m_freed; }

private:
    struct Entry {
        std::string name;
        std::string type;
        std::vector<std::uint8_t> bytes;
        bool loadFails = false;
        // Loads minus frees of this resource; never below zero.
        mutable int loaded = 0;
        mutable int setAside = 0;
        mutable int locked = 0;
    };
    const Entry* entryFor(ResourceHandle handle, ResourceHandle tag) const;
    // The entry of a handle that is loaded now; anything else counts as a bad free.
    const Entry* loadedEntry(ResourceHandle loaded) const;
    // One of an entry's counters, summed over the entries of that name.
    int sumFor(std::string_view name, int Entry::*counter) const;

    // Entries are never removed, so a handle stays valid for the module's life.
    std::vector<Entry> m_entries;
    mutable int m_loads = 0;
    mutable int m_frees = 0;
    mutable int m_badFrees = 0;
    mutable std::vector<ResourceHandle> m_freed;
};

} // namespace kelvaro
