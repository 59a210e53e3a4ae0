/*
 * Keeps a byte vector and one position that reads, writes and seeks share. Reads stop at the end
 * of the vector, while writes overwrite in place and grow it when they run past the end.
 */
#include "tables/TMemoryStream.h"

#include "services/Exceptions.h"

#include <algorithm>
#include <cstring>

namespace kelvaro {

TMemoryStream::TMemoryStream(std::vector<std::uint8_t> bytes)
    : m_bytes(std::move(bytes))
{
}

std::int64_t TMemoryStream::Read(void* buffer, std::int64_t count)
{
    const auto size = static_cast<std::int64_t>(m_bytes.size());
    if (count <= 0 || m_position >= size)
        return 0;
    // With 10 bytes, position 8 and count 5, n is 2.
    const std::int64_t n = std::min(count, size - m_position);
    std::memcpy(buffer, m_bytes.data() + m_position, static_cast<std::size_t>(n));
    m_position += n;
    return n;
}

std::int64_t TMemoryStream::Write(const void* buffer, std::int64_t count)
{
    if (count <= 0)
        return 0;
    const std::int64_t end = m_position + count;
    // With 4 bytes, position 6 and count 2, the size becomes 8 and bytes 4 and 5 are zero.
    if (end > static_cast<std::int64_t>(m_bytes.size()))
        m_bytes.resize(static_cast<std::size_t>(end));
    std::memcpy(m_bytes.data() + m_position, buffer, static_cast<std::size_t>(count));
    m_position = end;
    return count;
}

std::int64_t TMemoryStream::Seek(std::int64_t offset, SeekOrigin origin)
{
    std::int64_t base = 0;
    if (origin == SeekOrigin::Current)
        base = m_position;
    else if (origin == SeekOrigin::End)
        base = static_cast<std::int64_t>(m_bytes.size());
    // Checked before m_position changes, so a refused seek leaves it alone.
    if (base + offset < 0)
        throw EInOutError("Seek before the beginning of a memory stream");
    m_position = base + offset;
    return m_position;
}

} // namespace kelvaro
