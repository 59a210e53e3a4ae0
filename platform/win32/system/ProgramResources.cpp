// The program's resources on Windows, read from the program file itself
// (ProgramModule), with the list of their names that the build embeds.
#include "resources/ProgramResourceList.h"
#include "resources/Resources.h"

#include "platform/win32/system/ProgramModule.h"
#include "platform/win32/system/ResourceNames.h"

namespace kelvaro {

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
