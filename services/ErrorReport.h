#pragma once

// The application-wide error report: the exception handler hooked into the
// application object, ShowError, and MessageDialog, which builds the dialog
// through the installed factory with picture buttons and falls back to the
// system message box when anything about the dialog fails.

#include "services/MessageDialogTypes.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

namespace kelvaro {

class TExceptionHandler {
public:
    // Shows the report text of E in the error dialog. Sender is not consulted.
    // EAbort passes silently. Nothing leaves this function.
    void ReportException(const void* Sender, const std::exception& E) const;
};

// The report text of an exception: "<message> at <address>." for a range error
// or an integer overflow (the address as 8 upper-case hexadecimal digits), the
// message followed by "." for every other exception. Running out of memory
// (std::bad_alloc and its kin) is reported as "Out of memory.".
std::string ReportText(const std::exception& E);

// The module's start-up step: the application object's exception event goes to
// the handler; the event found there is kept. Installing twice does nothing.
void InstallExceptionHandler();
// The module's shutdown step: the kept event is put back. Does nothing while
// the handler is not installed.
void RemoveExceptionHandler();
bool ExceptionHandlerInstalled();

// Memory held back for the report of running out of memory: taken when the
// handler is installed, released just before such a report is built (so that
// its dialog, window and pictures can be made when nothing else can), taken
// again once the report is closed, and given up when the handler is removed.
// Taking it never fails: on a machine short of memory there is then none.
// The size is what the toolkit takes to build and show one message box with
// its pictures and fonts, with room to spare (between 1 and 4 MiB, measured).
inline constexpr std::size_t memoryReserveBytes = 4 * 1024 * 1024;
void KeepMemoryReserve() noexcept;
void ReleaseMemoryReserve() noexcept;
bool MemoryReserveKept() noexcept;

// The error dialog: caption "Error", the error type, one OK button.
void ShowError(const std::string& MessageText, std::int32_t HelpTopic = 0);

// Builds and shows a message dialog with picture buttons and returns its modal
// result; when the dialog cannot be built or shown, the answer of the system
// message box. No error leaves this function.
std::uint16_t MessageDialog(const std::string& MessageText, const std::string& CaptionText,
    MsgDlgType DialogType, MsgDlgButtons ButtonSet, std::int32_t HelpTopic, std::uint16_t BoxFlags,
    bool FocusWanted, std::uint8_t FocusButton);

// The caption of the error dialog.
inline constexpr const char* errorCaption = "Error";

} // namespace kelvaro
