#pragma once

// One game's rules, as a plain value: the Magic Word, which of its places are
// uncovered, which letters have been tried and how many were wrong. It knows
// nothing of a window, a sound or the scene; TfMain shows what it answers.

#include <cstddef>
#include <cstdint>
#include <string>

#include "game/WordPattern.h"

namespace kelvaro {

enum class GuessResult {
    // The letter uncovered at least one place, and places are still hidden.
    Right,
    // The letter is in no hidden place (or in none at all).
    Wrong,
    // The letter was tried before in this game; nothing changes.
    AlreadyTried,
    // The letter uncovered the last hidden places: the word is found.
    Found,
};

class Round {
public:
    // No game: every letter counts as already tried.
    Round() = default;
    explicit Round(std::u32string magicWord);

    // The word exactly as drawn from the list (capitals, blanks and all).
    const std::u32string& magicWord() const { return m_magicWord; }
    // The word as the player sees it: for each place "_ " while hidden, or the
    // letter in lower case and a blank once uncovered.
    std::u32string pattern() const;
    // The same pattern, not written out: valid while the round lives and is
    // not guessed in.
    WordPattern patternView() const { return WordPattern::ofPlaces(m_uncovered); }
    // Whether the letter (a to z, either case) was tried in this game.
    bool tried(char32_t letter) const;
    // Whether the letter (a to z, either case) stands in some place of the word.
    bool holds(char32_t letter) const;
    // The letters tried in this game that the word does not hold, in capitals
    // and in the alphabet's order.
    std::u32string wrongLetters() const;
    int wrongCount() const { return m_wrongCount; }

    // Tries a letter (a to z, either case); anything else is never in a place.
    GuessResult guess(char32_t letter);

private:
    std::u32string m_magicWord;
    // One character per place of the word: the uncovered letter in lower case, or
    // '_' while hidden. Always as long as m_magicWord.
    std::u32string m_uncovered;
    // Bit i stands for the letter 'a' + i. A default Round has every bit set.
    std::uint32_t m_tried = ~std::uint32_t { 0 };
    // Bit i is set when the word holds the letter 'a' + i in either case.
    std::uint32_t m_letters = 0;
    int m_wrongCount = 0;
    // How many places differ from the word in lower case: the places still
    // hidden but for those where the word itself holds '_'. The word is found
    // when none is left.
    std::size_t m_differing = 0;
};

} // namespace kelvaro
