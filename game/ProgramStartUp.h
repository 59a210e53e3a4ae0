#pragma once

// The program's start-up, the same on every platform: its names, the order in
// which its modules start and stop, and the application settings of its main
// block. A platform's main only wires its own parts into it: its module's
// steps, its window and its event loop.

#include "services/ApplicationObject.h"
#include "services/ModuleOrder.h"

namespace kelvaro {

// The application's title: the window's caption and the About box's first line.
inline constexpr const char* programTitle = "Kelvaro";
// The help file: a bare name, looked for in the current folder, which the
// start-up environment makes the program's folder.
inline constexpr const char* helpFileName = "Kelvaro.HLP";
// The player's word list, when there is one: a bare name, looked for as the
// help file is.
inline constexpr const char* wordFileName = "wlist.txt";

// What a platform brings to the start-up.
struct PlatformModule {
    // The platform's own module, the first to start and the last to stop.
    ModuleOrder::Step startUp;
    ModuleOrder::Step shutDown;
    // The start-up environment's step: entering the program's folder and
    // seeding the generator, or only the seeding where there is no program
    // folder (the page).
    ModuleOrder::Step environment;
};

// Every module of the program in its start-up order: the platform, the start-up
// environment, the error report, the stored objects, the tables, the sound bank
// and the main window.
ModuleOrder programModules(PlatformModule platform);

// The main block's application settings, made for the object's life: the title,
// the help file and the handler that opens it; the handler is removed again at
// the end, before the platform that it calls into stops.
class MainBlockSettings {
public:
    explicit MainBlockSettings(ApplicationObject::HelpHandler openHelp);
    ~MainBlockSettings();
    MainBlockSettings(const MainBlockSettings&) = delete;
    MainBlockSettings& operator=(const MainBlockSettings&) = delete;
};

} // namespace kelvaro
