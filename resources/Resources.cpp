#include "resources/Resources.h"
#include "resources/ProgramResourceList.h"

#include "resources/EmbeddedResource.h"
#include "services/ReleaseFilePages.h"

namespace kelvaro {

namespace {

// A found handle is the resource's index plus one; a loaded handle adds
// LoadedTag, so that a found handle passed where a loaded one belongs is
// refused instead of being taken for another resource.
constexpr ResourceHandle LoadedTag = ResourceHandle { 1 } << 24;

const detail::EmbeddedResource* entryAt(ResourceHandle found)
{
    // Valid found handles run from 1 to the count. The upper bound also keeps out the null entry
    // that closes the table.
    if (found == 0 || found > detail::embeddedResourceCount)
        return nullptr;
    return &detail::embeddedResourceTable[found - 1];
}

const detail::EmbeddedResource* loadedEntry(ResourceHandle loaded)
{
    return loaded > LoadedTag ? entryAt(loaded - LoadedTag) : nullptr;
}

std::span<const std::uint8_t> bytesOf(const detail::EmbeddedResource& entry)
{
    return { entry.begin, static_cast<std::size_t>(entry.end - entry.begin) };
}

class ProgramModule final : public ResourceModule {
public:
    ResourceHandle findResource(std::string_view name, std::string_view type) const override
    {
        // The count ends the loop, not a null name: comparing with the closing entry would build a
        // string_view from a null pointer.
        for (std::size_t i = 0; i < detail::embeddedResourceCount; ++i) {
            const auto& entry = detail::embeddedResourceTable[i];
            if (name == entry.name && type == entry.type)
                return i + 1;
        }
        return 0;
    }

    ResourceHandle loadResource(ResourceHandle found) const override
    {
        return entryAt(found) != nullptr ? found + LoadedTag : 0;
    }

    std::span<const std::uint8_t> lockResource(ResourceHandle loaded) const override
    {
        const auto* entry = loadedEntry(loaded);
        if (entry == nullptr)
            return {};
        detail::unpackEmbeddedResource(loaded - LoadedTag - 1);
        return bytesOf(*entry);
    }

    std::span<const std::uint8_t> lockResourceHeaders(ResourceHandle loaded) const override
    {
        const auto* entry = loadedEntry(loaded);
        if (entry == nullptr)
            return {};
        detail::unpackEmbeddedResourceHeaders(loaded - LoadedTag - 1);
        return bytesOf(*entry);
    }

    void freeResource(ResourceHandle) const override { }

    void setAside(ResourceHandle loaded) const override
    {
#if defined(KELVARO_RESOURCES_UNPACKED)
        // The page's resources were unpacked into its own memory, which
        // holds them for good: there is nothing to give back.
        (void)loaded;
#else
        // The embedded bytes are read-only data of the program's file.
        releaseFilePages(lockResource(loaded));
#endif
    }

    std::string_view nameAt(const std::uint8_t* address) const override
    {
        for (std::size_t i = 0; i < detail::embeddedResourceCount; ++i)
            if (detail::embeddedResourceTable[i].begin == address)
                return detail::embeddedResourceTable[i].name;
        return {};
    }
};

} // namespace

const ResourceModule& programModule()
{
    static const ProgramModule module;
    return module;
}

std::size_t embeddedResourceCount()
{
    return detail::embeddedResourceCount;
}

detail::ProgramResourceId detail::programResourceAt(std::size_t index)
{
    return { embeddedResourceTable[index].name, embeddedResourceTable[index].type };
}

} // namespace kelvaro
