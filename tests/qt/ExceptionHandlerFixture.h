#pragma once

// The Qt tests' way to catch what escapes the window's handlers: a handler
// installed on the application object for the life of a scope and removed when
// the scope is left, also when a failing check returns from the test early, so
// that no handler outlives the locals it refers to.

#include "platform/qt/KelvaroApplication.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <stdexcept>

namespace kelvaro {

class ScopedExceptionHandler {
public:
    explicit ScopedExceptionHandler(KelvaroApplication::ExceptionHandler handler)
        : m_app(qobject_cast<KelvaroApplication*>(QCoreApplication::instance()))
    {
        if (m_app == nullptr)
            throw std::logic_error("the tests run under a KelvaroApplication");
        m_app->setExceptionHandler(std::move(handler));
    }
    ~ScopedExceptionHandler() { m_app->setExceptionHandler({}); }
    ScopedExceptionHandler(const ScopedExceptionHandler&) = delete;
    ScopedExceptionHandler& operator=(const ScopedExceptionHandler&) = delete;

    KelvaroApplication& application() const { return *m_app; }

private:
    KelvaroApplication* m_app;
};

// Records the message of every exception that escapes, followed by " from an
// object" or " from nowhere" when asked to tell whether a sender came with it.
class RecordedReports {
public:
    enum class Sender { Ignored, Named };

    explicit RecordedReports(Sender sender = Sender::Ignored)
        : m_handler([this, sender](QObject* from, std::exception_ptr error) {
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& e) {
                QString text = QString::fromUtf8(e.what());
                if (sender == Sender::Named)
                    text += from != nullptr ? QStringLiteral(" from an object")
                                            : QStringLiteral(" from nowhere");
                reports << text;
            }
        })
    {
    }

    KelvaroApplication& application() const { return m_handler.application(); }

    QStringList reports;

private:
    ScopedExceptionHandler m_handler;
};

} // namespace kelvaro
