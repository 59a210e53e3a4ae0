#pragma once

// The program's resources on Windows: real PE resources of the program file,
// found with FindResourceW under their names and string types, loaded with
// LoadResource and locked with LockResource. They are part of the loaded image,
// so loading never fails for a found one and freeing releases nothing.

#include "resources/Resources.h"

#include <map>
#include <mutex>
#include <set>

namespace kelvaro {

class ProgramModule final : public ResourceModule {
public:
    ResourceHandle findResource(std::string_view name, std::string_view type) const override;
    ResourceHandle loadResource(ResourceHandle found) const override;
    std::span<const std::uint8_t> lockResource(ResourceHandle loaded) const override;
    void freeResource(ResourceHandle loaded) const override;
    void setAside(ResourceHandle loaded) const override;
    std::string_view nameAt(const std::uint8_t* address) const override;

private:
    // Whether the name and type are those of one of the program's resources:
    // the system compares names without case, the program's names are exact.
    static bool isProgramResource(std::string_view name, std::string_view type);

    mutable std::mutex m_mutex;
    // Every handle that FindResourceW gave; the only ones loadResource takes.
    mutable std::set<ResourceHandle> m_found;
    // Each loaded handle with the found one it was loaded from (its size).
    mutable std::map<ResourceHandle, ResourceHandle> m_loaded;
};

} // namespace kelvaro
