#pragma once

// Builds small RIFF WAVE images for the tests, chunk by chunk, with every field
// open to being set wrong on purpose.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "bytes/LittleEndian.h"

namespace kelvaro::test {

using Bytes = std::vector<std::uint8_t>;

inline void put16(Bytes& out, std::uint32_t v)
{
    littleEndian::append16(out, static_cast<std::uint16_t>(v));
}

inline void put32(Bytes& out, std::uint32_t v)
{
    littleEndian::append32(out, v);
}

struct FormatFields {
    std::uint16_t formatTag = 1;
    std::uint16_t channels = 1;
    std::uint32_t sampleRate = 8000;
    std::optional<std::uint32_t> byteRate; // default: consistent
    std::optional<std::uint16_t> blockAlign; // default: consistent
    std::uint16_t bitsPerSample = 8;
    std::optional<std::uint16_t> extraSize; // present: an 18-byte (or longer) chunk
    Bytes extra;
};

inline Bytes formatBody(const FormatFields& f)
{
    Bytes b;
    const std::uint16_t align
        = f.blockAlign.value_or(static_cast<std::uint16_t>(f.channels * f.bitsPerSample / 8));
    put16(b, f.formatTag);
    put16(b, f.channels);
    put32(b, f.sampleRate);
    put32(b, f.byteRate.value_or(f.sampleRate * align));
    put16(b, align);
    put16(b, f.bitsPerSample);
    if (f.extraSize) {
        put16(b, *f.extraSize);
        b.insert(b.end(), f.extra.begin(), f.extra.end());
    }
    return b;
}

// A chunk: tag, length, body and (for an odd body, unless told not to) a pad byte.
inline Bytes chunk(const std::string& tag, const Bytes& body, bool pad = true,
    std::optional<std::uint32_t> lengthField = std::nullopt)
{
    Bytes b(tag.begin(), tag.end());
    put32(b, lengthField.value_or(static_cast<std::uint32_t>(body.size())));
    b.insert(b.end(), body.begin(), body.end());
    if (pad && body.size() % 2 != 0)
        b.push_back(0);
    return b;
}

// The RIFF form around the chunks; the size field is right unless given.
inline Bytes riff(const std::vector<Bytes>& chunks, std::optional<std::uint32_t> sizeField = std::nullopt)
{
    Bytes body = { 'W', 'A', 'V', 'E' };
    for (const auto& c : chunks)
        body.insert(body.end(), c.begin(), c.end());
    Bytes b = { 'R', 'I', 'F', 'F' };
    put32(b, sizeField.value_or(static_cast<std::uint32_t>(body.size())));
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

// A valid 8-bit mono image of `samples` bytes at a sample rate.
inline Bytes simpleWave(std::uint32_t sampleRate, std::size_t samples)
{
    FormatFields f;
    f.sampleRate = sampleRate;
    return riff({ chunk("fmt ", formatBody(f)), chunk("data", Bytes(samples, 128)) });
}

} // namespace kelvaro::test
