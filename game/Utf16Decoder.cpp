/*
 * Pairs bytes into 16-bit units and units into code points, which appendUtf8 writes out as UTF-8.
 * A lone byte and a lone high surrogate are kept between calls, so a piece may end anywhere. After
 * the last piece finish must run, or a half still waiting would vanish unmarked.
 */
#include "game/Utf16Decoder.h"

#include "game/Utf8.h"
#include "services/CodePoints.h"

namespace kelvaro {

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
        appendUtf8(out, replacementCharacter);
    if (m_oddByte)
        appendUtf8(out, replacementCharacter);
    m_highSurrogate.reset();
    m_oddByte.reset();
}

void Utf16Decoder::takeUnit(char16_t unit, std::string& out)
{
    const bool high = isHighSurrogate(unit);
    const bool low = isLowSurrogate(unit);
    if (m_highSurrogate) {
        const char16_t first = *m_highSurrogate;
        m_highSurrogate.reset();
        if (low) {
            appendUtf8(out, joinSurrogates(first, unit));
            return;
        }
        // Only the waiting surrogate is given up; the unit that failed to complete it is still
        // handled below: D83D then 0041 gives U+FFFD and then A.
        appendUtf8(out, replacementCharacter);
    }
    if (high)
        m_highSurrogate = unit;
    else
        appendUtf8(out, low ? replacementCharacter : static_cast<char32_t>(unit));
}

} // namespace kelvaro
