#pragma once

// The application object on Qt: every exception that escapes an event handler
// (a click, a menu command, a tick, the window's creation or activation) is
// caught while the event is dispatched and handed to one exception handler,
// after which the event loop carries on. Memory that has run out (see
// OutOfMemoryPolicy.h) is reported the same way as soon as an event loop is
// about to wait, and then ends the program with exit code 1.
//
// The program takes no command-line arguments, and the toolkit's own options
// (-reverse, -style, -platform and the rest) must not act either: the toolkit
// is given the program's name and nothing else.

#include <QApplication>
#include <exception>
#include <functional>

namespace kelvaro {

class KelvaroApplication final : public QApplication {
    Q_OBJECT
public:
    using ExceptionHandler = std::function<void(QObject* sender, std::exception_ptr error)>;

    explicit KelvaroApplication(const char* programName);

    // Without a handler, exceptions are written to standard error and dropped.
    void setExceptionHandler(ExceptionHandler handler) { m_handler = std::move(handler); }

    bool notify(QObject* receiver, QEvent* event) override;

    // Runs work outside any event (the window's creation, say) under the same handler.
    void runGuarded(QObject* sender, const std::function<void()>& work);

private:
    void report(QObject* sender, std::exception_ptr error);
    void endIfMemoryRanOut();

    ExceptionHandler m_handler;
    // Set while memory that has run out is being reported: the report's own
    // events do not report it again.
    bool m_reportingMemory = false;
};

} // namespace kelvaro
