#include "platform/qt/KelvaroApplication.h"

#include "platform/qt/OutOfMemoryPolicy.h"
#include "services/Exceptions.h"

#include <QAbstractEventDispatcher>

#include <cstdio>
#include <cstdlib>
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
    // Memory that has run out is reported only where an event loop is about
    // to wait: nothing of the toolkit's own work is then under way. Reported
    // from inside an event, the report could re-enter work the toolkit had
    // begun (the first connection to the session bus, say) and wait on it
    // for ever.
    connect(
        eventDispatcher(), &QAbstractEventDispatcher::aboutToBlock, this, [this] { endIfMemoryRanOut(); });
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

void KelvaroApplication::endIfMemoryRanOut()
{
    if (!memoryHasRunOut() || m_reportingMemory)
        return;
    // The reserve the allocator held back builds the report; the program then
    // ends, since the toolkit cannot be trusted to go on without memory. What
    // stops the modules could need memory too, so nothing more is run.
    m_reportingMemory = true;
    report(nullptr, std::make_exception_ptr(EOutOfMemory()));
    std::fflush(nullptr);
    std::_Exit(1);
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
