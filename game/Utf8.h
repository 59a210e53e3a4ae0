#pragma once

// Text conversions and the game's case folding. Invalid UTF-8 never reaches
// utf8ToU32 from the word list (it decides the encoding first); any that does
// comes out as U+FFFD per bad byte.

#include <string>
#include <string_view>

namespace kelvaro {

std::u32string utf8ToU32(std::string_view utf8);
std::string u32ToUtf8(std::u32string_view text);
// Appends one code point as UTF-8.
void appendUtf8(std::string& out, char32_t c);

// Case folding of the game: only the letters A to Z (a to z) change.
constexpr char32_t lowerAsciiLetter(char32_t c)
{
    return c >= U'A' && c <= U'Z' ? c + (U'a' - U'A') : c;
}
constexpr char32_t upperAsciiLetter(char32_t c)
{
    return c >= U'a' && c <= U'z' ? c - (U'a' - U'A') : c;
}
std::u32string lowerAsciiLetters(std::u32string text);
// The ASCII letters of UTF-8 text in capitals. They are single bytes that no
// other character's encoding contains, so the text stays in UTF-8 and a long
// word is not widened to UTF-32 only to be capitalised.
std::string upperAsciiLetters(std::string utf8);

} // namespace kelvaro
