#pragma once

// Reading and writing 16- and 32-bit numbers in little-endian byte order, the
// order of every format the program reads or writes (stored tables, RIFF WAVE,
// BMP, icons). Header-only and free of any other module, so that each of them
// can use it. The caller makes sure the bytes are there.

#include <cstdint>
#include <vector>

namespace kelvaro::littleEndian {

constexpr std::uint16_t read16(const std::uint8_t* bytes)
{
    return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
}

constexpr std::uint32_t read32(const std::uint8_t* bytes)
{
    return std::uint32_t { bytes[0] } | (std::uint32_t { bytes[1] } << 8) | (std::uint32_t { bytes[2] } << 16)
        | (std::uint32_t { bytes[3] } << 24);
}

constexpr void write16(std::uint8_t* bytes, std::uint16_t value)
{
    bytes[0] = static_cast<std::uint8_t>(value);
    bytes[1] = static_cast<std::uint8_t>(value >> 8);
}

constexpr void write32(std::uint8_t* bytes, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

inline void append16(std::vector<std::uint8_t>& out, std::uint16_t value)
{
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

inline void append32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

} // namespace kelvaro::littleEndian
