#pragma once

// The game's sounds and the names of their "WAVE" resources: a new sound is one
// more enumerator and one more row of gameSounds. The main window adds them to
// the sound bank in the rows' order at its first activation and plays each
// through the index the bank gave it.

#include <cstddef>
#include <iterator>
#include <string_view>

namespace kelvaro {

enum class GameSound { Chain, Click, Cry, Fire, Magic };

struct GameSoundRow {
    GameSound sound;
    std::string_view waveName;
};

// One row per sound, in the order of GameSound.
inline constexpr GameSoundRow gameSounds[] = {
    { GameSound::Chain, "CHAIN" },
    { GameSound::Click, "CLICK" },
    { GameSound::Cry, "CRY" },
    { GameSound::Fire, "FIRE" },
    { GameSound::Magic, "MAGIC" },
};

inline constexpr std::size_t gameSoundCount = std::size(gameSounds);

// A sound's row number, which is also its place in the main window's indexes.
constexpr std::size_t gameSoundRow(GameSound sound)
{
    return static_cast<std::size_t>(sound);
}

namespace detail {
constexpr bool rowsFollowTheEnumeration()
{
    for (std::size_t i = 0; i < gameSoundCount; ++i)
        if (gameSoundRow(gameSounds[i].sound) != i || gameSounds[i].waveName.empty())
            return false;
    return true;
}
} // namespace detail

static_assert(detail::rowsFollowTheEnumeration(), "gameSounds has one named row per GameSound, in order");

} // namespace kelvaro
