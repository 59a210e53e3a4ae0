#include "tests/support/FileHolder.h"

#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>

namespace kelvaro::support {

FileHolder::FileHolder(const std::filesystem::path& path, Mode mode)
{
    const bool writing = mode == Mode::Writing;
    // A writer that lets everyone else in, as an editor does; a reader that
    // keeps writers out, as the game itself does.
    if (::_wsopen_s(&m_fd, path.c_str(), (writing ? _O_RDWR : _O_RDONLY) | _O_BINARY,
            writing ? _SH_DENYNO : _SH_DENYWR, _S_IREAD | _S_IWRITE)
        != 0)
        m_fd = -1;
}

FileHolder::~FileHolder()
{
    release();
}

void FileHolder::release()
{
    if (m_fd >= 0)
        ::_close(m_fd);
    m_fd = -1;
}

} // namespace kelvaro::support
