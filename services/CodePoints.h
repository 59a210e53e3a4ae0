#pragma once

// What the program's text conversions agree on about Unicode code points:
// which values are characters at all, what stands in for one that is not,
// and how a character beyond the first 65,536 is split into, and joined
// from, the two UTF-16 units of a surrogate pair.

namespace kelvaro {

// Written in place of every malformed or impossible character.
inline constexpr char32_t replacementCharacter = U'\uFFFD';
inline constexpr char32_t lastCodePoint = 0x10FFFF;
// The first character that needs a surrogate pair in UTF-16.
inline constexpr char32_t firstSupplementary = 0x10000;

constexpr bool isHighSurrogate(char32_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

constexpr bool isLowSurrogate(char32_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// A Unicode scalar value: a code point that may stand for a character, that
// is neither beyond the last nor one half of a surrogate pair.
constexpr bool isScalarValue(char32_t c)
{
    return c <= lastCodePoint && !isHighSurrogate(c) && !isLowSurrogate(c);
}

// The character a high and a low surrogate stand for together; both must
// be what their names say.
constexpr char32_t joinSurrogates(char16_t high, char16_t low)
{
    return firstSupplementary + ((static_cast<char32_t>(high) - 0xD800U) << 10U)
        + (static_cast<char32_t>(low) - 0xDC00U);
}

// The two halves of a scalar value of at least firstSupplementary.
constexpr char16_t highSurrogateOf(char32_t c)
{
    return static_cast<char16_t>(0xD800U + ((c - firstSupplementary) >> 10U));
}

constexpr char16_t lowSurrogateOf(char32_t c)
{
    return static_cast<char16_t>(0xDC00U + ((c - firstSupplementary) & 0x3FFU));
}

} // namespace kelvaro
