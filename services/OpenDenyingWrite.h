#pragma once

// Opening a file to read it whole while nobody writes it: others may read the
// file too, but a program that holds it for writing keeps us out, and nobody
// can open it for writing while we hold it. On Windows that is a share-deny-write
// open; on POSIX systems a shared lock, which writers that lock keep to. One
// implementation per system (platform/*/OpenDenyingWrite.cpp).

#include <filesystem>

namespace kelvaro {

// A read-only descriptor of the C runtime (read, fstat and close apply), in
// binary mode and not inherited by child processes; -1 when the file cannot be
// opened or a writer holds it.
int openDenyingWrite(const std::filesystem::path& path);

} // namespace kelvaro
