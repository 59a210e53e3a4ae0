// The desktop program. The modules start one after the other in their fixed
// order, the main block shows the window and runs the event loop, and the
// modules stop in exactly the reverse order.

#include "game/ProgramStartUp.h"
#include "game/TfMain.h"
#include "platform/qt/ApplicationErrorReport.h"
#include "platform/qt/HelpViewer.h"
#include "platform/qt/KelvaroApplication.h"
#include "platform/qt/MainWindow.h"
#include "platform/qt/PlatformStart.h"
#include "platform/qt/ProgramIcon.h"
#include "platform/qt/PulseAudioOutput.h"
#include "platform/qt/dialogs/QtDialogFactory.h"
#include "platform/qt/dialogs/QtSystemMessageBox.h"
#include "services/ApplicationObject.h"
#include "services/Environment.h"
#include "services/dialogs/DialogFactory.h"
#include "sound/AudioOutput.h"

#include <cstdio>
#include <exception>

using namespace kelvaro;

namespace {

const char* const desktopEntryName = "org.kelvaro.kelvaro";

// What the platform module holds: the application object and the services the
// rest of the program reaches through the core's interfaces.
struct Platform {
    std::unique_ptr<KelvaroApplication> application;
    QtDialogFactory dialogs;
    std::unique_ptr<PulseAudioOutput> audio;
};

void startPlatformModule(Platform& platform, const char* programName)
{
    platform.application = startPlatform(programName);
    platform.application->setApplicationName(QString::fromUtf8(programTitle));
    // The desktop entry the program is launched by, and the icon its boxes show.
    platform.application->setDesktopFileName(QString::fromUtf8(desktopEntryName));
    platform.application->setWindowIcon(programIcon());
    platform.application->setExceptionHandler([](QObject* sender, std::exception_ptr error) {
        applicationObject().handleException(sender, error);
    });
    installDialogFactory(&platform.dialogs);
    // The sound server's library is opened, and the server connected, when the
    // first sound is due: a game played without sound never pays for either.
    platform.audio = std::make_unique<PulseAudioOutput>(PulseAudioOutput::Start::AtFirstSound);
    installAudioOutput(platform.audio.get());
}

void stopPlatformModule(Platform& platform)
{
    installAudioOutput(nullptr);
    platform.audio.reset();
    installDialogFactory(nullptr);
    platform.application.reset();
}

// The main block: title and help file, the main window, the event loop.
int runMainBlock(KelvaroApplication& application)
{
    HelpViewer help(QString::fromUtf8(helpFileName));
    const MainBlockSettings settings([&help](int context) { help.open(context); });

    MainWindow window;
    help.setCompanion(&window);
    window.setHelpOpener([](int context) { applicationObject().showHelp(context); });
    TfMain fMain(window);
    application.runGuarded(&window, [&] { window.attach(fMain); });
    window.showCentred();
    return application.exec();
}

} // namespace

// The program takes no arguments; the toolkit sees only the program's name.
int main(int /*argc*/, char** argv)
{
    if (const std::string reason = missingDisplayReason(); !reason.empty()) {
        std::fputs(noDisplayMessage(reason).c_str(), stderr);
        return noDisplayExitCode;
    }

    static QtSystemMessageBox systemBox;
    installSystemMessageBox(&systemBox);
    Platform platform;

    ModuleOrder modules = programModules({ .startUp = [&] { startPlatformModule(platform, argv[0]); },
        .shutDown = [&] { stopPlatformModule(platform); },
        .environment = InitEnvironment });

    // An error that leaves the main block is shown in the platform's own box
    // while the platform still stands; the modules then stop as usual.
    return modules.run(
        [&] { return runMainBlockReportingErrors([&] { return runMainBlock(*platform.application); }); });
}
