#pragma once

// The program's application object: the title, the help file, the exception
// event through which every error escaping an event handler is reported, and
// the way to the help viewer. The platform layer dispatches the events; it hands
// every exception that escapes a handler to handleException and installs the
// help handler that opens the help file.

#include <exception>
#include <functional>
#include <string>

namespace kelvaro {

class ApplicationObject {
public:
    using ExceptionEvent = std::function<void(const void* sender, const std::exception& error)>;
    using HelpHandler = std::function<void(int context)>;

    void setTitle(std::string title);
    const std::string& title() const;

    void setHelpFile(std::string helpFile);
    const std::string& helpFile() const;

    ExceptionEvent onException() const;
    void setOnException(ExceptionEvent event);

    // Reports an exception that escaped an event handler dispatched through
    // sender. EAbort passes silently; any other std::exception goes to the
    // exception event, or to the default report when no event is set; an
    // exception of any other type is reported as an unknown error. Nothing
    // leaves this function: a failure of the report itself ends in the default
    // report.
    void handleException(const void* sender, std::exception_ptr error);

    void setHelpHandler(HelpHandler handler);
    // Opens the help file at a help context; does nothing while no help handler
    // is installed.
    void showHelp(int context) const;

    // The default report: the message, ending in a full stop, in the system
    // message box captioned with the title (or "Error" while there is none).
    void showDefaultReport(const std::exception& error) const;

private:
    std::string m_title;
    std::string m_helpFile;
    ExceptionEvent m_onException;
    HelpHandler m_helpHandler;
};

// The one application object of the process, created on first use.
ApplicationObject& applicationObject();

} // namespace kelvaro
