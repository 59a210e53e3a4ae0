#pragma once

// Opening a file by its path with the C library, whatever characters the path
// holds: on Windows a path is UTF-16 and is opened with the wide call, so a
// name outside the system's code page opens too. One implementation per
// system (platform/*/OpenFile.cpp).

#include <cstdio>
#include <filesystem>

namespace kelvaro {

// std::fopen for a path; mode as for std::fopen (plain ASCII). The open never
// waits on what stands under the name, and only a plain file is opened: null
// when the file cannot be opened or is a pipe, a device or anything else.
std::FILE* openFile(const std::filesystem::path& path, const char* mode);

} // namespace kelvaro
