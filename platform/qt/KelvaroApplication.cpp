#include "platform/qt/KelvaroApplication.h"

#include <cstdio>

namespace kelvaro {

KelvaroApplication::KelvaroApplication(int& argc, char** argv)
    : QApplication(argc, argv)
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
