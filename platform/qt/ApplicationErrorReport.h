#pragma once

// The report of an error that leaves the main block outside any event handler
// (running out of memory while the main window and its pictures are built,
// say). Such an error never reaches the error report of the event handlers:
// the platform shows its own box, captioned "Application Error", which names
// the exception's class, the program's module, the code address and the
// message, and the program then ends with exit code 1.

#include <cstdint>
#include <functional>
#include <string>

namespace kelvaro {

inline constexpr const char* applicationErrorCaption = "Application Error";
inline constexpr int applicationErrorExitCode = 1;

// "Exception <class> in module <module> at <address>." and, on a line of its
// own, the message as the error report writes it (with its full stop). The
// address is written as 8 upper-case hexadecimal digits.
std::string applicationErrorText(const std::string& className, const std::string& module,
    std::uintptr_t codeAddress, const std::string& message);

// The class of the exception being handled, as a name a player can quote: the
// program's own classes without their namespace, others as the language names
// them (std::bad_alloc). Only valid inside a catch block.
std::string currentExceptionClassName();

// Runs the main block. An error that leaves it is shown in the box (or, where
// no box can be shown, written to standard error), and the result is then
// applicationErrorExitCode. Nothing leaves this function.
int runMainBlockReportingErrors(const std::function<int()>& mainBlock) noexcept;

} // namespace kelvaro
