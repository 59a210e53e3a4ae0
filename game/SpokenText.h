#pragma once

// What the game says to a screen reader, worded here once so that every
// platform speaks the same: a tile's state, the word pattern spelt place by
// place, what the scene shows, and the sentences spoken after a guess and at
// the start of a game. Every text is UTF-8 and bounded in size whatever the
// length of the word.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "game/TileView.h"
#include "game/WordPattern.h"

namespace kelvaro {

// "not tried", "in the word", "not in the word", "unavailable".
std::string tileStateText(TileState state);

// How many places of the pattern are spelt out; a longer word's other places
// are only counted.
inline constexpr std::size_t spokenPlacesMost = 100;

// The word pattern ("_ a _ ", two characters a place) spelt for a reader:
// "Magic Word, 3 letters: blank, a, blank", and past spokenPlacesMost places
// "..., blank, and 5 more letters". Only the places it spells are read.
std::string spokenPattern(const WordPattern& pattern);

// "3 of 10 wrong letters". Wrong letters after the one that frees the dragon
// still count in the rules, but the dragon is already on its way out: the
// count stops at the limit.
std::string wrongCountText(int wrongCount);

// The scene's name, which stays, and its description, which follows the game.
inline constexpr std::string_view sceneName = "Dragon, cage and wizard";

// "The dragon has escaped" and then "The wand has burnt away", or "The dragon
// has turned into a rat" once the word is found (the rat is the outcome
// whatever came before); empty while the dragon is caged.
std::string sceneOutcome(std::int32_t actorIndex, std::int32_t wizardIndex, bool wordFound);

// The outcome once there is one; before it the wrong count and, when there
// are any, the wrong letters tried (capitals, in the alphabet's order):
// "3 of 10 wrong letters: C, Q, X".
std::string sceneDescription(std::int32_t actorIndex, std::int32_t wizardIndex, bool wordFound,
    std::int32_t cageTargetY, std::u32string_view wrongLetters);

// Spoken after a press of the tile carrying the letter: whether the letter is
// in the word (and that it was tried before, for a tile pressed again), the
// pattern as spokenPattern spells it and the wrong count: "E is in the word.
// Magic Word, 5 letters: blank, e, blank, blank, blank. 1 of 10 wrong letters."
std::string guessSentence(
    char32_t letter, bool triedBefore, bool inWord, const WordPattern& pattern, int wrongCount);

// Spoken when a game starts: "New game. The Magic Word has 5 letters."
std::string gameStartSentence(std::size_t letters);

} // namespace kelvaro
