#pragma once

// SHA-256 (FIPS 180-4), enough for the golden traces to keep each frame as a
// short digest in place of its pixels.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kelvaro::golden {

class Sha256 {
public:
    Sha256();

    void add(const void* data, std::size_t size);
    void add(std::string_view text) { add(text.data(), text.size()); }
    // Ends the message and answers the digest as 64 lower-case hex digits; the
    // object must not be added to afterwards.
    std::string hex();

private:
    void compress(const std::uint8_t* block);

    std::array<std::uint32_t, 8> m_state {};
    std::array<std::uint8_t, 64> m_block {};
    // Bytes waiting in m_block, always below 64.
    std::size_t m_used = 0;
    std::uint64_t m_totalBytes = 0;
};

std::string sha256Hex(std::string_view text);

} // namespace kelvaro::golden
