#pragma once

// Opening a file to read it without waiting on whatever stands under its name:
// on POSIX systems a named pipe without a writer or a terminal would hold the
// open up, so the open does not block; on Windows no open of a file waits. One
// implementation per system (platform/*/OpenWithoutWaiting.cpp).

#include <filesystem>

namespace kelvaro {

// A read-only descriptor of the C runtime (read, fstat and close apply), in
// binary mode and not inherited by child processes; -1 with errno set when the
// file cannot be opened.
int openWithoutWaiting(const std::filesystem::path& path);

} // namespace kelvaro
