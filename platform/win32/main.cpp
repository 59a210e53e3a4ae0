// The Windows program. The modules start one after the other in their fixed
// order, the main block shows the window and runs the message loop, and the
// modules stop in exactly the reverse order. A start-up that fails ends with
// the last-resort box and exit code 217.

#include "game/TfMain.h"
#include "platform/win32/Win32AudioOutput.h"
#include "platform/win32/Win32DialogFactory.h"
#include "platform/win32/Win32HelpViewer.h"
#include "platform/win32/Win32MainWindow.h"
#include "platform/win32/Win32SystemMessageBox.h"
#include "services/ApplicationObject.h"
#include "services/Environment.h"
#include "services/ErrorReport.h"
#include "services/ModuleOrder.h"
#include "services/dialogs/DialogFactory.h"
#include "sound/Wave.h"
#include "tables/TableModule.h"

#include <exception>
#include <objbase.h>
#include <windows.h>

using namespace kelvaro;

namespace {

const char* const applicationTitle = "Kelvaro";
const char* const helpFileName = "Kelvaro.HLP";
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
    applicationObject().setTitle(applicationTitle);
    applicationObject().setHelpFile(helpFileName);
    applicationObject().setHelpHandler(openHelpFile);
    Win32MainWindow window(::GetModuleHandleW(nullptr));
    TfMain fMain(window);
    window.create(fMain);
    window.showCentred();
    const int result = window.run();
    applicationObject().setHelpHandler({});
    return result;
}

} // namespace

int main()
{
    static Win32SystemMessageBox systemBox;
    installSystemMessageBox(&systemBox);
    Win32AudioOutput audio;
    Win32DialogFactory dialogs;

    ModuleOrder modules;
    modules.add(
        "platform",
        [&] {
            enterComApartment();
            installDialogFactory(&dialogs);
            installAudioOutput(&audio);
        },
        [&] {
            audio.stop();
            installAudioOutput(nullptr);
            installDialogFactory(nullptr);
            leaveComApartment();
        });
    modules.add("start-up environment", InitEnvironment);
    modules.add("error report", InstallExceptionHandler, RemoveExceptionHandler);
    modules.add("stored objects");
    modules.add("tables", InitTableModule, DoneTableModule);
    modules.add("sound bank", InitWaveModule, DoneWaveModule);
    modules.add("main window");

    try {
        return modules.run(runMainBlock);
    } catch (const std::exception& failure) {
        systemBox.show(std::string("Kelvaro stopped: ") + failure.what(), "Application Error",
            MessageBoxStyle::iconHand);
        return mainBlockFailureExitCode;
    }
}
