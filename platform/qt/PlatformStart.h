#pragma once

// Starting the desktop platform: the application object needs a display. When
// there is none, the player is told so on standard error and the program ends
// with noDisplayExitCode instead of the toolkit's abort.

#include <memory>
#include <string>

namespace kelvaro {

class KelvaroApplication;

inline constexpr int noDisplayExitCode = 2;

// The reason no display can be had, judged from the environment alone; empty
// when a display may be there (the toolkit then has the last word).
std::string missingDisplayReason();

// Creates the application object; the toolkit sees the program's name and
// none of the command line's arguments. Where the toolkit finds no usable display
// after all, the process ends with noDisplayExitCode after the message.
std::unique_ptr<KelvaroApplication> startPlatform(const char* programName);

// The message written to standard error when no display can be had.
std::string noDisplayMessage(const std::string& reason);

} // namespace kelvaro
