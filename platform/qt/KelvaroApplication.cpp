#include "platform/qt/KelvaroApplication.h"

#include <cstdio>
#include <string>

namespace kelvaro {

namespace {
// The command line handed to the toolkit, which keeps a reference to it for
// the application's whole life; there is one application at a time.
struct ToolkitCommandLine {
    int argc = 1;
    std::string programName;
    char* argv[2] = { nullptr, nullptr };
};

ToolkitCommandLine& toolkitCommandLine()
{
    static ToolkitCommandLine line;
    return line;
}

// Fills the command line with the program's name alone; its argv stays where it is.
int& programNameOnly(const char* programName)
{
    ToolkitCommandLine& line = toolkitCommandLine();
    line.argc = 1;
    line.programName = programName != nullptr && *programName != '\0' ? programName : "kelvaro";
    line.argv[0] = line.programName.data();
    line.argv[1] = nullptr;
    return line.argc;
}
} // namespace

KelvaroApplication::KelvaroApplication(const char* programName)
    : QApplication(programNameOnly(programName), toolkitCommandLine().argv)
{
}

bool KelvaroApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        report(receiver, std::current_exception());
        return false;
    }
}

void KelvaroApplication::runGuarded(QObject* sender, const std::function<void()>& work)
{
    try {
        work();
    } catch (...) {
        report(sender, std::current_exception());
    }
}

void KelvaroApplication::report(QObject* sender, std::exception_ptr error)
{
    if (m_handler) {
        // The report itself must not take the loop down: a failure while showing
        // it is the last thing that can go wrong and is only written out.
        try {
            m_handler(sender, error);
            return;
        } catch (const std::exception& failure) {
            std::fprintf(stderr, "kelvaro: the error report failed: %s\n", failure.what());
        } catch (...) {
            std::fprintf(stderr, "kelvaro: the error report failed\n");
        }
    }
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& unhandled) {
        std::fprintf(stderr, "kelvaro: %s\n", unhandled.what());
    } catch (...) {
        std::fprintf(stderr, "kelvaro: an unknown error\n");
    }
}

} // namespace kelvaro
