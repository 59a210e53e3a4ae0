/*
 * Holds a file through an open descriptor and a flock on it, exclusive for writing and shared for
 * reading, until release() or the destructor closes it.
 */
#include "tests/support/FileHolder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace kelvaro::support {

FileHolder::FileHolder(const std::filesystem::path& path, Mode mode)
{
    const bool writing = mode == Mode::Writing;
    m_fd = ::open(path.c_str(), (writing ? O_RDWR : O_RDONLY) | O_CLOEXEC);
    // A failed lock closes the descriptor again, so holds() answers false.
    if (m_fd >= 0 && ::flock(m_fd, writing ? LOCK_EX : LOCK_SH) != 0)
        release();
}

FileHolder::~FileHolder()
{
    release();
}

void FileHolder::release()
{
    if (m_fd >= 0)
        ::close(m_fd);
    // Lets the destructor run after an early release() without closing twice.
    m_fd = -1;
}

} // namespace kelvaro::support
