#pragma once

// Makes kelvaro-sim scripts from a number, the same script for the same number on
// every machine: a small generator of its own (not the game's), so that the
// scripts never change when the game's random draws do.

#include <cstdint>
#include <string>

namespace kelvaro::golden {

struct GoldenScript {
    // The seed the sim runs with (kelvaro-sim --seed).
    std::uint32_t seed = 0;
    // The wlist.txt to put beside the program; empty for none (the built-in list).
    std::string wordFile;
    // The script, one command a line.
    std::string text;
};

GoldenScript makeScript(std::uint32_t number);

} // namespace kelvaro::golden
