#pragma once

// A file held open the way another program holds it, for the tests of the
// word file's sharing rule: a writer (on POSIX an exclusive lock, on Windows an
// open for writing that shares everything) or a reader that keeps writers out
// (a shared lock; a read-only open that denies writing).

#include <filesystem>

namespace kelvaro::support {

class FileHolder {
public:
    enum class Mode { Writing, Reading };
    FileHolder(const std::filesystem::path& path, Mode mode);
    ~FileHolder();
    FileHolder(const FileHolder&) = delete;
    FileHolder& operator=(const FileHolder&) = delete;

    // Whether the file could be opened (and locked) as asked.
    bool holds() const { return m_fd >= 0; }
    // Lets the file go before the holder is destroyed.
    void release();

private:
    int m_fd = -1;
};

} // namespace kelvaro::support
