#pragma once

// The word as the player sees it, "_ a _ " (for each place its character and a
// blank), seen through without being built: a game's pattern is read from its
// places, two characters a place, so that a window can take only the part it
// shows and a word of millions of letters costs a guess no more than it shows.
// A view: it refers to the characters it was made from and is valid only as
// long as they are, so a window copies what it keeps.

#include <cstddef>
#include <string>
#include <string_view>

namespace kelvaro {

class WordPattern {
public:
    // A place of the pattern takes its character and a blank.
    static constexpr std::size_t charactersPerPlace = 2;

    // A pattern written out, "_ a _ " (as tests and callers that have one write it).
    WordPattern(std::u32string_view text);
    WordPattern(const std::u32string& text);
    WordPattern(const char32_t* text);

    // The pattern of the places, one character each (an uncovered letter or '_').
    static WordPattern ofPlaces(std::u32string_view places);

    // The number of characters of the pattern written out.
    std::size_t size() const;
    // The character at i (below size()).
    char32_t at(std::size_t i) const;
    // Up to count characters from pos, written out.
    std::u32string slice(std::size_t pos, std::size_t count) const;
    // The whole pattern written out: as long as the word, so only for what keeps it all.
    std::u32string text() const;

    // Every character moves the pen on by one pixel at least, so a pattern of
    // more characters than a label is pixels wide fits that label in no font.
    // Combining marks and zero-width characters do not, so a word written
    // with them (in decomposed form, say) may show fewer characters than the
    // label has room for; it never shows more than the label can hold.
    bool fitsNoFontIn(std::size_t pixels) const;
    // What a label `pixels` wide that centres the pattern and clips it shows
    // of it: the whole pattern where it may fit, else the middle `pixels`
    // characters, starting on a place. A label then lays out no character
    // nobody sees, whatever the word's length.
    std::u32string centredPart(std::size_t pixels) const;
    // The same for a label that lets an over-long line run out past its right
    // edge: the whole pattern where it may fit, else its first `pixels`
    // characters.
    std::u32string leadingPart(std::size_t pixels) const;

private:
    WordPattern() = default;

    // Exactly one of the two is the source: the written-out pattern, or the
    // places, whose pattern has a blank after every place.
    std::u32string_view m_text;
    std::u32string_view m_places;
    bool m_ofPlaces = false;
};

} // namespace kelvaro
