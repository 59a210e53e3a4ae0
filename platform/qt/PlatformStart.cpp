#include "platform/qt/PlatformStart.h"

#include "platform/qt/KelvaroApplication.h"
#include "platform/qt/OutOfMemoryPolicy.h"

#include <cstdio>
#include <cstdlib>

namespace kelvaro {

namespace {
bool isSet(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

// The toolkit ends the process when its platform plugin cannot start; this
// handler turns that end into the program's own message and exit code.
void fatalDuringStart(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtFatalMsg) {
        const std::string reason = message.toStdString();
        std::fputs(noDisplayMessage(reason).c_str(), stderr);
        std::fflush(stderr);
        std::_Exit(noDisplayExitCode);
    }
    if (type == QtWarningMsg || type == QtCriticalMsg)
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}
} // namespace

std::string missingDisplayReason()
{
    // An explicit platform (offscreen, say) needs no display server.
    if (isSet("QT_QPA_PLATFORM")) {
        const std::string platform = std::getenv("QT_QPA_PLATFORM");
        if (platform.rfind("xcb", 0) != 0 && platform.rfind("wayland", 0) != 0)
            return {};
    }
    if (isSet("DISPLAY") || isSet("WAYLAND_DISPLAY"))
        return {};
    return "neither DISPLAY nor WAYLAND_DISPLAY is set";
}

std::string noDisplayMessage(const std::string& reason)
{
    return "Kelvaro cannot start: it needs a graphical display, and none could be opened (" + reason
        + ").\nStart it from a desktop session, or set DISPLAY to a running X server.\n";
}

std::unique_ptr<KelvaroApplication> startPlatform(const char* programName)
{
    // The toolkit waits for ever on its D-Bus connection's thread where that
    // cannot start (an address-space limit): then it is not started at all.
    if (!aThreadCanStart())
        endForWantOfMemory();
    const QtMessageHandler previous = qInstallMessageHandler(fatalDuringStart);
    auto application = std::make_unique<KelvaroApplication>(programName);
    qInstallMessageHandler(previous);
    return application;
}

} // namespace kelvaro
