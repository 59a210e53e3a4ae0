/*
 * Opens a file read-only without denying others any access, returning its descriptor, or -1 with
 * errno set from _wsopen_s's result.
 */
#include "services/OpenWithoutWaiting.h"

#include <cerrno>
#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>

namespace kelvaro {

int openWithoutWaiting(const std::filesystem::path& path)
{
    int fd = -1;
    const errno_t error = ::_wsopen_s(&fd, path.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT, _SH_DENYNO, 0);
    if (error != 0) {
        errno = error;
        return -1;
    }
    return fd;
}

} // namespace kelvaro
