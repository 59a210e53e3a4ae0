/*
 * Reads a pattern from written-out text or from bare places, working out the blanks on demand.
 * Only size() and at() tell the two sources apart; slice() and the label cuts build on them.
 */
#include "game/WordPattern.h"

#include <algorithm>

namespace kelvaro {

namespace {
constexpr char32_t blank = U' ';
} // namespace

WordPattern::WordPattern(std::u32string_view text)
    : m_text(text)
{
}

WordPattern::WordPattern(const std::u32string& text)
    : m_text(text)
{
}

WordPattern::WordPattern(const char32_t* text)
    : m_text(text)
{
}

WordPattern WordPattern::ofPlaces(std::u32string_view places)
{
    WordPattern pattern;
    pattern.m_places = places;
    pattern.m_ofPlaces = true;
    return pattern;
}

std::size_t WordPattern::size() const
{
    return m_ofPlaces ? m_places.size() * charactersPerPlace : m_text.size();
}

char32_t WordPattern::at(std::size_t i) const
{
    if (!m_ofPlaces)
        return m_text[i];
    // Even indexes are places, odd ones blanks: index 4 is place 2, index 5 the blank after it.
    return i % charactersPerPlace == 0 ? m_places[i / charactersPerPlace] : blank;
}

std::u32string WordPattern::slice(std::size_t pos, std::size_t count) const
{
    // The inner min keeps the subtraction from wrapping when pos lies past the end, giving an
    // empty part. With size 10, pos 8 and count 5, end is 10.
    const std::size_t end = pos + std::min(count, size() - std::min(pos, size()));
    std::u32string part;
    part.reserve(end > pos ? end - pos : 0);
    for (std::size_t i = pos; i < end; ++i)
        part += at(i);
    return part;
}

std::u32string WordPattern::text() const
{
    return slice(0, size());
}

bool WordPattern::fitsNoFontIn(std::size_t pixels) const
{
    return size() > pixels;
}

std::u32string WordPattern::centredPart(std::size_t pixels) const
{
    if (!fitsNoFontIn(pixels))
        return text();
    const std::size_t middle = (size() - pixels) / 2;
    // Rounding down leaves enough characters to fill the slice: size 10 and 4 pixels give middle
    // 3, so it starts at 2.
    return slice(middle - middle % charactersPerPlace, pixels);
}

std::u32string WordPattern::leadingPart(std::size_t pixels) const
{
    return slice(0, fitsNoFontIn(pixels) ? pixels : size());
}

} // namespace kelvaro
