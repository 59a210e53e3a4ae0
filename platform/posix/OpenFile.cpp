#include "services/OpenFile.h"

#include <cerrno>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace kelvaro {

std::FILE* openFile(const std::filesystem::path& path, const char* mode)
{
    // The mode's letters as the flags of an open that never waits: a named
    // pipe without a writer, or a terminal, under the name would otherwise
    // hold the caller up. What was opened is then looked at, and only a plain
    // file is handed on.
    const bool update = std::string_view(mode).find('+') != std::string_view::npos;
    int flags = O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (update ? O_RDWR : 0);
    switch (mode[0]) {
    case 'r':
        flags |= update ? 0 : O_RDONLY;
        break;
    case 'w':
        flags |= (update ? 0 : O_WRONLY) | O_CREAT | O_TRUNC;
        break;
    case 'a':
        flags |= (update ? 0 : O_WRONLY) | O_CREAT | O_APPEND;
        break;
    default:
        errno = EINVAL;
        return nullptr;
    }
    const int fd = ::open(path.c_str(), flags, 0666);
    if (fd < 0)
        return nullptr;
    struct stat info { };
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        errno = EINVAL;
        return nullptr;
    }
    // Reads and writes of a plain file never wait; the flag is taken off all
    // the same, so that the stream behaves as one opened the usual way.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::FILE* file = ::fdopen(fd, mode);
    if (file == nullptr)
        ::close(fd);
    return file;
}

} // namespace kelvaro
