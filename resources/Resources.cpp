/*
 * Looks up resources in the table built into the program and hands out spans that point straight
 * at its bytes, copying nothing. A lookup gives a found handle, loading offsets it by LoadedTag,
 * and locking takes the offset off again to reach the table entry. No state is kept between calls,
 * so loads need no matching frees.
 */
#include "resources/Resources.h"

#include "resources/EmbeddedResource.h"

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
        // The smallest loaded handle is LoadedTag + 1, for index 0. Anything lower is refused
        // before the unsigned subtraction can wrap.
        if (loaded <= LoadedTag)
            return {};
        const auto* entry = entryAt(loaded - LoadedTag);
        if (entry == nullptr)
            return {};
        return { entry->begin, static_cast<std::size_t>(entry->end - entry->begin) };
    }

    void freeResource(ResourceHandle) const override { }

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

std::span<const std::uint8_t> resourceBytes(std::string_view name, std::string_view type)
{
    const auto& module = programModule();
    // No step needs its own check: an absent resource gives 0, which loadResource passes on as 0
    // and lockResource answers with an empty span. The handle is not freed because freeResource
    // does nothing here.
    return module.lockResource(module.loadResource(module.findResource(name, type)));
}

std::size_t embeddedResourceCount()
{
    return detail::embeddedResourceCount;
}

std::string_view embeddedResourceName(std::size_t index)
{
    // An index equal to the count would reach the closing entry, whose null name cannot become a
    // string_view.
    return index < detail::embeddedResourceCount ? detail::embeddedResourceTable[index].name
                                                 : std::string_view {};
}

std::string_view embeddedResourceType(std::size_t index)
{
    return index < detail::embeddedResourceCount ? detail::embeddedResourceTable[index].type
                                                 : std::string_view {};
}

} // namespace kelvaro
