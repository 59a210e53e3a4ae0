#pragma once

// A stream over a growable block of memory.

#include "tables/TStream.h"

#include <cstdint>
#include <vector>

namespace kelvaro {

class TMemoryStream : public TStream {
public:
    TMemoryStream() = default;
    explicit TMemoryStream(std::vector<std::uint8_t> bytes);

    std::int64_t Read(void* buffer, std::int64_t count) override;
    std::int64_t Write(const void* buffer, std::int64_t count) override;
    std::int64_t Seek(std::int64_t offset, SeekOrigin origin) override;

    const std::vector<std::uint8_t>& Bytes() const { return m_bytes; }

private:
    std::vector<std::uint8_t> m_bytes;
    // May lie beyond the end; a write there first fills the gap with zeros.
    std::int64_t m_position = 0;
};

} // namespace kelvaro
