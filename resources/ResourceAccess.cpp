/*
 * Reaches the program's packed resources by name and type, or by index, with an empty view past
 * the last one.
 */
#include "resources/ProgramResourceList.h"
#include "resources/Resources.h"

namespace kelvaro {

std::span<const std::uint8_t> resourceBytes(std::string_view name, std::string_view type)
{
    const auto& module = programModule();
    // A failed find gives handle 0, which loading passes on and locking turns into an empty span.
    return module.lockResource(module.loadResource(module.findResource(name, type)));
}

std::string_view embeddedResourceName(std::size_t index)
{
    return index < embeddedResourceCount() ? detail::programResourceAt(index).name : std::string_view {};
}

std::string_view embeddedResourceType(std::size_t index)
{
    return index < embeddedResourceCount() ? detail::programResourceAt(index).type : std::string_view {};
}

} // namespace kelvaro
