/*
 * Holds the application-wide title, help file and handlers, and turns an escaped exception into
 * one report. handleException rethrows the stored exception to learn its type, then passes it to
 * the exception event or, without one, to showDefaultReport. That report uses the system message
 * box and falls back to the standard error one.
 */
#include "services/ApplicationObject.h"

#include "services/Exceptions.h"
#include "services/SystemMessageBox.h"

#include <utility>

namespace kelvaro {

namespace {
constexpr const char* unknownErrorMessage = "Unknown error";
constexpr const char* defaultReportCaption = "Error";
} // namespace

void ApplicationObject::setTitle(std::string title)
{
    m_title = std::move(title);
}

const std::string& ApplicationObject::title() const
{
    return m_title;
}

void ApplicationObject::setHelpFile(std::string helpFile)
{
    m_helpFile = std::move(helpFile);
}

const std::string& ApplicationObject::helpFile() const
{
    return m_helpFile;
}

// Returns a copy, which InstallExceptionHandler keeps so that RemoveExceptionHandler can put the
// earlier event back.
ApplicationObject::ExceptionEvent ApplicationObject::onException() const
{
    return m_onException;
}

void ApplicationObject::setOnException(ExceptionEvent event)
{
    m_onException = std::move(event);
}

void ApplicationObject::handleException(const void* sender, std::exception_ptr error)
{
    // Rethrowing a null exception_ptr is undefined, so it is dropped here.
    if (!error)
        return;
    // A copy, so that a handler that replaces the event while it runs does not
    // destroy the function being called.
    const ExceptionEvent event = m_onException;
    const auto report = [&](const std::exception& e) {
        if (event)
            event(sender, e);
        else
            showDefaultReport(e);
    };
    // Two levels are needed because a catch clause does not cover exceptions thrown by its
    // neighbours. The inner try sorts the original error; the outer one catches what report
    // throws, and an EAbort from the event ends quietly there too.
    try {
        try {
            std::rethrow_exception(error);
        } catch (const EAbort&) {
            return;
        } catch (const std::exception& e) {
            report(e);
        } catch (...) {
            report(Exception(unknownErrorMessage));
        }
    } catch (const EAbort&) {
        return;
    } catch (const std::exception& e) {
        // The report itself failed: the default report is the last word.
        showDefaultReport(e);
    } catch (...) {
        showDefaultReport(Exception(unknownErrorMessage));
    }
}

void ApplicationObject::setHelpHandler(HelpHandler handler)
{
    m_helpHandler = std::move(handler);
}

void ApplicationObject::showHelp(int context) const
{
    if (m_helpHandler)
        m_helpHandler(context);
}

void ApplicationObject::showDefaultReport(const std::exception& error) const
{
    std::string text = error.what();
    // "Disk full" becomes "Disk full." and an empty message becomes "."; the empty test must come
    // first, since back() needs a character.
    if (text.empty() || text.back() != '.')
        text += '.';
    const std::string caption = m_title.empty() ? std::string(defaultReportCaption) : m_title;
    try {
        systemMessageBox().show(text, caption, MessageBoxStyle::ok | MessageBoxStyle::iconHand);
    } catch (...) {
        // Reached when getting the system box or showing it throws; the user sees the same text
        // and caption.
        standardErrorMessageBox().show(text, caption, MessageBoxStyle::ok | MessageBoxStyle::iconHand);
    }
}

ApplicationObject& applicationObject()
{
    // Built on the first call and shared by every later one, so handlers set through it apply
    // process-wide.
    static ApplicationObject application;
    return application;
}

} // namespace kelvaro
