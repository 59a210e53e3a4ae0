// The Windows program. The modules start one after the other in their fixed
// order, the main block shows the window and runs the message loop, and the
// modules stop in exactly the reverse order. A start-up that fails ends with
// the last-resort box and exit code 217.

#include "game/ProgramStartUp.h"
#include "game/TfMain.h"
#include "platform/win32/Win32AudioOutput.h"
#include "platform/win32/Win32DialogFactory.h"
#include "platform/win32/Win32HelpViewer.h"
#include "platform/win32/Win32MainWindow.h"
#include "platform/win32/Win32SystemMessageBox.h"
#include "services/ApplicationObject.h"
#include "services/Environment.h"
#include "services/dialogs/DialogFactory.h"
#include "sound/AudioOutput.h"

#include <exception>
#include <objbase.h>
#include <windows.h>

using namespace kelvaro;

namespace {

constexpr int mainBlockFailureExitCode = 1;

// Screen readers are handed the window's accessible objects through COM, in
// the apartment of the user-interface thread, whose message loop serves them.
bool comEntered = false;

void enterComApartment()
{
    if (FAILED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)))
        throw Exception("Cannot open the window to screen readers");
    comEntered = true;
}

void leaveComApartment()
{
    if (comEntered)
        ::CoUninitialize();
    comEntered = false;
}

void openHelpFile(int context)
{
    openHelpInBrowser(applicationObject().helpFile(), context);
}

int runMainBlock()
{
    const MainBlockSettings settings(openHelpFile);
    Win32MainWindow window(::GetModuleHandleW(nullptr));
    TfMain fMain(window);
    window.create(fMain);
    window.showCentred();
    return window.run();
}

} // namespace

int main()
{
    static Win32SystemMessageBox systemBox;
    installSystemMessageBox(&systemBox);
    Win32AudioOutput audio;
    Win32DialogFactory dialogs;

    ModuleOrder modules = programModules({ .startUp =
                                               [&] {
                                                   enterComApartment();
                                                   installDialogFactory(&dialogs);
                                                   installAudioOutput(&audio);
                                               },
        .shutDown =
            [&] {
                audio.stop();
                installAudioOutput(nullptr);
                installDialogFactory(nullptr);
                leaveComApartment();
                removeHelpPages();
            },
        .environment = InitEnvironment });

    try {
        return modules.run(runMainBlock);
    } catch (const std::exception& failure) {
        systemBox.show(std::string(programTitle) + " stopped: " + failure.what(), "Application Error",
            MessageBoxStyle::iconHand);
        return mainBlockFailureExitCode;
    }
}
