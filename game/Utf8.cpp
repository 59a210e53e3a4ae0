/*
 * Converts text between UTF-8 and UTF-32 and changes the case of ASCII letters. Encoding goes
 * through appendUtf8 one code point at a time; decoding accepts a sequence only once it has been
 * checked whole. Neither direction fails on bad input: U+FFFD stands in for what is not valid.
 */
#include "game/Utf8.h"

#include "services/CodePoints.h"

#include <cstdint>

namespace kelvaro {

namespace {
bool isContinuation(unsigned char byte)
{
    // Continuation bytes have the form 10xxxxxx, 0x80 to 0xBF.
    return (byte & 0xC0U) == 0x80U;
}
} // namespace

void appendUtf8(std::string& out, char32_t c)
{
    if (!isScalarValue(c))
        c = replacementCharacter;
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0U | (c >> 6U)));
        out.push_back(static_cast<char>(0x80U | (c & 0x3FU)));
    } else if (c < firstSupplementary) {
        // The 16 bits are split 4, 6 and 6: U+20AC becomes E2 82 AC.
        out.push_back(static_cast<char>(0xE0U | (c >> 12U)));
        out.push_back(static_cast<char>(0x80U | ((c >> 6U) & 0x3FU)));
        out.push_back(static_cast<char>(0x80U | (c & 0x3FU)));
    } else {
        out.push_back(static_cast<char>(0xF0U | (c >> 18U)));
        out.push_back(static_cast<char>(0x80U | ((c >> 12U) & 0x3FU)));
        out.push_back(static_cast<char>(0x80U | ((c >> 6U) & 0x3FU)));
        out.push_back(static_cast<char>(0x80U | (c & 0x3FU)));
    }
}

std::string u32ToUtf8(std::u32string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text)
        appendUtf8(out, c);
    return out;
}

std::u32string utf8ToU32(std::string_view utf8)
{
    std::u32string out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        std::size_t length = 0;
        char32_t c = 0;
        // The smallest value that needs a sequence of this length: C0 80 decodes to 0, below 0x80,
        // and is refused as overlong.
        char32_t minimum = 0;
        if (lead < 0x80) {
            length = 1;
            c = lead;
        } else if ((lead & 0xE0U) == 0xC0U) {
            length = 2;
            c = lead & 0x1FU;
            minimum = 0x80;
        } else if ((lead & 0xF0U) == 0xE0U) {
            length = 3;
            c = lead & 0x0FU;
            minimum = 0x800;
        } else if ((lead & 0xF8U) == 0xF0U) {
            length = 4;
            c = lead & 0x07U;
            minimum = firstSupplementary;
        }
        // A lead byte that fits no pattern leaves length at 0; a sequence running past the end is
        // refused before the loop could read there.
        bool valid = length != 0 && i + length <= utf8.size();
        for (std::size_t k = 1; valid && k < length; ++k) {
            const auto byte = static_cast<unsigned char>(utf8[i + k]);
            valid = isContinuation(byte);
            c = (c << 6U) | (byte & 0x3FU);
        }
        if (valid && (c < minimum || !isScalarValue(c)))
            valid = false;
        if (valid) {
            out.push_back(c);
            i += length;
        } else {
            out.push_back(replacementCharacter);
            // Stepping a single byte keeps a good character that follows a broken sequence: E2 41
            // gives U+FFFD and then A.
            ++i;
        }
    }
    return out;
}

std::u32string lowerAsciiLetters(std::u32string text)
{
    for (char32_t& c : text)
        c = lowerAsciiLetter(c);
    return text;
}

std::string upperAsciiLetters(std::string utf8)
{
    for (char& c : utf8) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - ('a' - 'A'));
    }
    return utf8;
}

} // namespace kelvaro
