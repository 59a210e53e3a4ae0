#include "services/ReleaseFilePages.h"

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace kelvaro {

void releaseFilePages(std::span<const std::uint8_t> bytes) noexcept
{
#if defined(__linux__)
    if (bytes.empty())
        return;
    static const auto pageBytes = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto first = reinterpret_cast<std::uintptr_t>(bytes.data()) / pageBytes * pageBytes;
    const auto last = (reinterpret_cast<std::uintptr_t>(bytes.data()) + bytes.size() + pageBytes - 1)
        / pageBytes * pageBytes;
    // For a private mapping of a file that was never written, dropping the
    // pages only unmaps them from this process: the next read maps the file's
    // page again from the page cache. A failure leaves the pages where they
    // were, which costs memory and nothing else, so it is not reported.
    ::madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);
#else
    (void)bytes;
#endif
}

} // namespace kelvaro
