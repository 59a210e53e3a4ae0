#include "game/Utf16Decoder.h"

#include "game/Utf8.h"

namespace kelvaro {

namespace {
constexpr char32_t replacement = 0xFFFD;
}

void Utf16Decoder::take(std::span<const unsigned char> bytes, std::string& out)
{
    for (const unsigned char byte : bytes) {
        if (!m_oddByte) {
            m_oddByte = byte;
            continue;
        }
        const auto unit = static_cast<char16_t>(
            m_bigEndian ? (*m_oddByte << 8U) | byte : (static_cast<unsigned>(byte) << 8U) | *m_oddByte);
        m_oddByte.reset();
        takeUnit(unit, out);
    }
}

void Utf16Decoder::finish(std::string& out)
{
    // A surrogate without its partner and a byte without its own are two
    // faults, and each is marked.
    if (m_highSurrogate)
        appendUtf8(out, replacement);
    if (m_oddByte)
        appendUtf8(out, replacement);
    m_highSurrogate.reset();
    m_oddByte.reset();
}

void Utf16Decoder::takeUnit(char16_t unit, std::string& out)
{
    const bool high = unit >= 0xD800 && unit <= 0xDBFF;
    const bool low = unit >= 0xDC00 && unit <= 0xDFFF;
    if (m_highSurrogate) {
        const char16_t first = *m_highSurrogate;
        m_highSurrogate.reset();
        if (low) {
            appendUtf8(out, 0x10000 + ((static_cast<char32_t>(first) - 0xD800) << 10U) + (unit - 0xDC00U));
            return;
        }
        appendUtf8(out, replacement);
    }
    if (high)
        m_highSurrogate = unit;
    else
        appendUtf8(out, low ? replacement : static_cast<char32_t>(unit));
}

} // namespace kelvaro
