#pragma once

// An open file descriptor that is closed on every way out of the scope that
// holds it: the word list and the help file both read through one.

#include <unistd.h>

namespace kelvaro {

class FileDescriptor {
public:
    // Takes over fd; a negative one (a failed open) is held and never closed.
    explicit FileDescriptor(int fd)
        : m_fd(fd)
    {
    }
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd = -1;
};

} // namespace kelvaro
