#pragma once

// The start-up environment: the program's own folder becomes the current
// folder, so that every file opened by a bare name is looked for beside the
// program, and the random generator is seeded. Also the text routines of the
// dialogs and of the start-up step.

#include <string>

namespace kelvaro {

// The module's start-up step: the program's folder becomes the current folder,
// then the generator is seeded from the clock (or the fixed seed). Raises
// EInOutError when the folder cannot be made current.
void InitEnvironment();

// The source with at most one trailing backslash removed, and only when the
// source is longer than 3 characters: C:\ keeps its backslash.
std::string StripTrailingBackslash(const std::string& source);

// The source with every '&' doubled.
std::string DoubleAmpersands(const std::string& source);

// The POSIX counterpart of StripTrailingBackslash: at most one trailing '/'
// removed, and never from the root "/".
std::string StripTrailingSlash(const std::string& source);

// The full path of the running program file (UTF-8). Raises EInOutError when
// the system does not tell it. One implementation per system
// (platform/*/ProgramFolder.cpp), as is EnterProgramFolder.
std::string ProgramPath();

// The folder of a program path: everything up to its last '/', passed through
// StripTrailingSlash; "/" for a program in the root, "" for a bare file name.
std::string ProgramFolder(const std::string& programPath);

// The folder of a Windows program path: everything up to and including its
// last backslash or colon, passed through StripTrailingBackslash; so C:\ for a
// program in the root of drive C, "" for a bare file name.
std::string WindowsProgramFolder(const std::string& programPath);

// The first step of InitEnvironment: the folder of the running program file
// becomes the process's current folder. Raises EInOutError naming the folder
// when it cannot.
void EnterProgramFolder();

} // namespace kelvaro
