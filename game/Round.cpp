#include "game/Round.h"

#include "game/Utf8.h"

namespace kelvaro {

namespace {
constexpr char32_t hidden = U'_';

// The letter's bit in the tried set, or 0 for a character no tile carries.
std::uint32_t letterBit(char32_t letter)
{
    const char32_t lower = lowerAsciiLetter(letter);
    return lower >= U'a' && lower <= U'z' ? std::uint32_t { 1 } << (lower - U'a') : 0;
}
} // namespace

Round::Round(std::u32string magicWord)
    : m_magicWord(std::move(magicWord))
    , m_uncovered(m_magicWord.size(), hidden)
    , m_tried(0)
{
    for (const char32_t c : m_magicWord) {
        m_letters |= letterBit(c);
        if (lowerAsciiLetter(c) != hidden)
            ++m_differing;
    }
}

std::u32string Round::pattern() const
{
    return patternView().text();
}

bool Round::tried(char32_t letter) const
{
    const std::uint32_t bit = letterBit(letter);
    return bit == 0 || (m_tried & bit) != 0;
}

bool Round::holds(char32_t letter) const
{
    return (m_letters & letterBit(letter)) != 0;
}

std::u32string Round::wrongLetters() const
{
    std::u32string letters;
    for (char32_t c = U'a'; c <= U'z'; ++c)
        if (tried(c) && !holds(c))
            letters += static_cast<char32_t>(c - U'a' + U'A');
    return letters;
}

GuessResult Round::guess(char32_t letter)
{
    const std::uint32_t bit = letterBit(letter);
    if (bit == 0 || (m_tried & bit) != 0)
        return GuessResult::AlreadyTried;
    m_tried |= bit;

    const char32_t lower = lowerAsciiLetter(letter);
    bool uncovered = false;
    for (std::size_t i = 0; i < m_magicWord.size(); ++i) {
        if (m_uncovered[i] == hidden && lowerAsciiLetter(m_magicWord[i]) == lower) {
            m_uncovered[i] = lower;
            --m_differing;
            uncovered = true;
        }
    }
    if (!uncovered) {
        ++m_wrongCount;
        return GuessResult::Wrong;
    }
    // A place that stays hidden still matches when the word itself holds '_'
    // there: such a word is found once its letters are.
    return m_differing == 0 ? GuessResult::Found : GuessResult::Right;
}

} // namespace kelvaro
