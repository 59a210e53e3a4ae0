#pragma once

// How one letter tile is shown and what a screen reader is told of it. The form
// works it out from the rules of the game and hands it to the window whole, so
// no platform decodes a tile's state from its colour.

#include <cstdint>

namespace kelvaro {

// A colour as the window stores it: 0x00RRGGBB.
using TColor = std::uint32_t;
namespace Colors {
inline constexpr TColor black = 0x000000;
inline constexpr TColor red = 0xFF0000;
inline constexpr TColor green = 0x008000;
inline constexpr TColor grey = 0x808080;
inline constexpr TColor navy = 0x000080;
} // namespace Colors

enum class Bevel { Raised, Lowered };

// What the tile means to the player, whatever it looks like: a right tile that
// was pressed again turns red, but its letter is still in the word.
enum class TileState { NotTried, InWord, NotInWord, Unavailable };

struct TileView {
    bool enabled = false;
    TColor color = Colors::grey;
    Bevel bevel = Bevel::Raised;
    TileState state = TileState::Unavailable;

    friend bool operator==(const TileView&, const TileView&) = default;
};

// A tile as the window is built, before the form has set it: enabled, with a
// green caption and raised, but no game has started, so there is nothing a
// reader could guess with it.
inline constexpr TileView designTimeTile { true, Colors::green, Bevel::Raised, TileState::Unavailable };

} // namespace kelvaro
