#include "services/OpenDenyingWrite.h"

#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>

namespace kelvaro {

int openDenyingWrite(const std::filesystem::path& path)
{
    int fd = -1;
    // _SH_DENYWR: the open fails while another holds the file for writing, and
    // nobody may open it for writing while this descriptor is open.
    if (::_wsopen_s(&fd, path.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT, _SH_DENYWR, 0) != 0)
        return -1;
    return fd;
}

} // namespace kelvaro
