#include "services/ReleaseFilePages.h"

#include <windows.h>

namespace kelvaro {

void releaseFilePages(std::span<const std::uint8_t> bytes) noexcept
{
    if (bytes.empty())
        return;
    // Unlocking pages that are not locked takes them out of the process's
    // working set; the image's pages come back from the file when next read.
    // The call answers "not locked" for exactly that case, which is expected.
    ::VirtualUnlock(const_cast<std::uint8_t*>(bytes.data()), bytes.size());
}

} // namespace kelvaro
