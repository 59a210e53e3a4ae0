#pragma once

// What the window says to a screen reader, derived from the game's own state so
// that every platform speaks the same words: a tile's state, the word pattern
// spelt place by place, and what the scene shows.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "game/WindowLayer.h"

namespace kelvaro {

enum class TileState { NotTried, InWord, NotInWord, Unavailable };

// A tile's state from what the window holds: enabled, caption colour and the
// word pattern. A right tile that was pressed again turns red but its letter is
// still in the word, so the pattern decides for every used tile that is not green.
TileState tileState(bool enabled, TColor captionColor, char32_t letter, std::u32string_view pattern);
// "not tried", "in the word", "not in the word", "unavailable".
std::string tileStateText(TileState state);
// What a reader is told of a tile. Until the first game has shown its pattern
// no tile can be guessed, whatever it looks like: the start-up is still
// running, or it failed and no game will start.
std::string tileDescription(
    bool patternShown, bool enabled, TColor captionColor, char32_t letter, std::u32string_view pattern);

// How many places of the pattern are spelt out; a longer word's other places
// are only counted.
inline constexpr std::size_t spokenPlacesMost = 100;

// The word pattern ("_ a _ ", two characters a place) spelt for a reader:
// "Magic Word, 3 letters: blank, a, blank", and past spokenPlacesMost places
// "..., blank, and 5 more letters". UTF-8.
std::string spokenPattern(std::u32string_view pattern);

// The scene's name, which stays, and its description, which follows the game.
inline constexpr std::string_view sceneName = "Dragon, cage and wizard";

// "3 of 10 wrong letters" while the dragon is caged, then "The dragon has
// escaped" and "The wand has burnt away", or "The dragon has turned into a rat"
// once the word is found (the rat is the outcome whatever came before).
std::string sceneDescription(
    std::int32_t actorIndex, std::int32_t wizardIndex, bool wordFound, std::int32_t cageTargetY);

} // namespace kelvaro
