/*
 * Opens a path read-only, so that a writerless named pipe cannot block it.
 */
#include "services/OpenWithoutWaiting.h"

#include <fcntl.h>

namespace kelvaro {

int openWithoutWaiting(const std::filesystem::path& path)
{
    return ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
}

} // namespace kelvaro
