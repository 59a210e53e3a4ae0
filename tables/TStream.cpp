/*
 * Measures a stream by seeking to its end, then puts the position back.
 */
#include "tables/TStream.h"

namespace kelvaro {

std::int64_t TStream::Size()
{
    const std::int64_t here = Position();
    const std::int64_t end = Seek(0, SeekOrigin::End);
    Seek(here, SeekOrigin::Beginning);
    return end;
}

} // namespace kelvaro
