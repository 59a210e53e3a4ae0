/*
 * Builds the module order around the steps a platform hands in, and ties the help handler's
 * registration to the life of a MainBlockSettings object.
 */
#include "game/ProgramStartUp.h"

#include "services/Environment.h"
#include "services/ErrorReport.h"
#include "sound/Wave.h"
#include "tables/TableModule.h"

#include <stdexcept>
#include <utility>

namespace kelvaro {

ModuleOrder programModules(PlatformModule platform)
{
    // Tested before any step is moved out of the argument; the platform's own start and stop steps
    // are passed on untested.
    if (!platform.environment)
        throw std::invalid_argument("the start-up environment needs a step");
    ModuleOrder modules;
    modules.add("platform", std::move(platform.startUp), std::move(platform.shutDown));
    modules.add("start-up environment", std::move(platform.environment));
    modules.add("error report", InstallExceptionHandler, RemoveExceptionHandler);
    // The stored objects and the main window have no step of their own; they
    // keep their places in the order.
    modules.add("stored objects");
    modules.add("tables", InitTableModule, DoneTableModule);
    modules.add("sound bank", InitWaveModule, DoneWaveModule);
    modules.add("main window");
    return modules;
}

MainBlockSettings::MainBlockSettings(ApplicationObject::HelpHandler openHelp)
{
    applicationObject().setTitle(programTitle);
    applicationObject().setHelpFile(helpFileName);
    applicationObject().setHelpHandler(std::move(openHelp));
}

MainBlockSettings::~MainBlockSettings()
{
    // Only the handler is taken back; the title and the help file name are left as they were set.
    applicationObject().setHelpHandler({});
}

} // namespace kelvaro
