#include "services/OpenDenyingWrite.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace kelvaro {

int openDenyingWrite(const std::filesystem::path& path)
{
    // The open never waits: whatever has taken the name since the caller
    // looked at it (a named pipe without a writer, a terminal) is opened at
    // once, for the caller to refuse by the descriptor's kind.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    // A writer that holds the file takes an exclusive lock, which refuses this
    // shared one; while this one is held, no writer gets its lock.
    if (::flock(fd, LOCK_SH | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace kelvaro
