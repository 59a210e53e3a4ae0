#pragma once

// Every number of the main window, the rules and the scene, in one place.
// Positions are pixels of the 500 x 337 scene, origin top left, y downwards.

#include <cstdint>

namespace kelvaro::scene {

// The letter tiles: tile n carries the letter 'A' + (n - firstTile).
inline constexpr int firstTile = 2;
inline constexpr int lastTile = 27;
inline constexpr int tileCount = lastTile - firstTile + 1;

// The capital letter tile n carries.
constexpr char32_t tileLetter(int n)
{
    return U'A' + static_cast<char32_t>(n - firstTile);
}
// The tile that carries the letter (either case), or 0 when no tile does.
constexpr int tileOfLetter(char32_t letter)
{
    const char32_t upper = letter >= U'a' && letter <= U'z' ? letter - (U'a' - U'A') : letter;
    return upper >= tileLetter(firstTile) && upper <= tileLetter(lastTile)
        ? firstTile + static_cast<int>(upper - tileLetter(firstTile))
        : 0;
}

// The scene image and the work image.
inline constexpr std::int32_t sceneWidth = 500;
inline constexpr std::int32_t sceneHeight = 337;

// Creatures (ActorIndex): 0..2 are the caged dragons, then the escaped dragon and the rat.
inline constexpr std::int32_t seatedDragon = 0;
inline constexpr std::int32_t wailingDragon = 1;
inline constexpr std::int32_t lyingDragon = 2;
inline constexpr std::int32_t escapedDragon = 3;
inline constexpr std::int32_t rat = 4;
inline constexpr std::int32_t cagedDragonCount = 3;
inline constexpr std::int32_t actorCount = 5;

// Every creature strip holds four frames; a frame step runs 3, 2, 1, 0, 3, ...
inline constexpr std::int32_t actorFrameCount = 4;
inline constexpr std::int32_t lastActorFrame = actorFrameCount - 1;
inline constexpr std::int32_t dragonFrameHeight = 200;
inline constexpr std::int32_t ratFrameHeight = 128;

// Where each caged dragon sits, by ActorIndex.
inline constexpr std::int32_t cagedActorX[cagedDragonCount] = { 76, 108, 8 };
inline constexpr std::int32_t actorStartY = 128;
inline constexpr std::int32_t escapedActorX = 32;
inline constexpr std::int32_t escapedActorY = 128;
inline constexpr std::int32_t ratX = 102;

// Wizards (WizardIndex): with his wand, and with the wand burning away.
inline constexpr std::int32_t wandWizard = 0;
inline constexpr std::int32_t burningWizard = 1;
inline constexpr std::int32_t wizardCount = 2;
inline constexpr std::int32_t wizardFrameHeight = 128;
inline constexpr std::int32_t wandWizardFrameCount = 4;
inline constexpr std::int32_t burningWizardFrameCount = 10;
// Every tile click sets this frame: the start of the wand's flick.
inline constexpr std::int32_t gestureFrame = 3;
inline constexpr std::int32_t lastWandWizardFrame = wandWizardFrameCount - 1;
inline constexpr std::int32_t firstBurningFrame = burningWizardFrameCount - 1;
inline constexpr std::int32_t wizardX = 371;
inline constexpr std::int32_t wizardY = 200;

// The cage and its chain. The chain hangs from the middle of the cage's top rail.
inline constexpr std::int32_t cageX = 4;
inline constexpr std::int32_t cageStartY = 128;
inline constexpr std::int32_t chainOffsetX = 177;
inline constexpr std::int32_t chainOffsetY = -160;
// A wrong guess lifts the cage's target this far; the cage moves this far a tick.
inline constexpr std::int32_t cageLiftPerWrongGuess = 20;
inline constexpr std::int32_t cageStepPerTick = 2;
// A caged dragon escapes once ActorY - escapeClearance > CageY: the cage's bottom
// rail (rows 197-199) has passed the dragon's top row.
inline constexpr std::int32_t escapeClearance = 196;
// How many wrong letters free a caged dragon: the fewest that send the cage's
// target above the escape line. The cage moves in even steps from an even start
// and stops exactly at its target, so the target is always reached.
inline constexpr int wrongLettersToEscape
    = (cageStartY - (actorStartY - escapeClearance)) / cageLiftPerWrongGuess + 1;
static_assert(cageStartY - wrongLettersToEscape * cageLiftPerWrongGuess < actorStartY - escapeClearance
    && cageStartY - (wrongLettersToEscape - 1) * cageLiftPerWrongGuess >= actorStartY - escapeClearance);
static_assert(cageStartY % cageStepPerTick == 0 && cageLiftPerWrongGuess % cageStepPerTick == 0);
static_assert(wrongLettersToEscape == 10, "ten wrong letters free the dragon");
// The wailing dragon cries while the cage's top is below this row.
inline constexpr std::int32_t cryBelowCageY = 120;

// End of game, in ticks of the 100 ms timer.
inline constexpr std::int32_t noEndPending = -1;
inline constexpr std::int32_t winCountdown = 80;
inline constexpr std::int32_t lossCountdown = 60;
// The wand starts burning when the loss countdown has come down to this value
// (20 ticks after the escape).
inline constexpr std::int32_t wandBurnsAtCountdown = 40;
inline constexpr int timerIntervalMs = 100;

// The random chances of the creature animation: a draw from 0 to 99 below 20.
inline constexpr std::int32_t chanceRange = 100;
inline constexpr std::int32_t chanceBelow = 20;

// Help contexts: the one Help Topics opens, and those the menu entries carry
// for context help (the Game menu, New Game and Exit; Sound; the Help menu
// and Help Topics; About).
inline constexpr int helpTopicsContext = 1;
inline constexpr int gameMenuContext = 4000;
inline constexpr int soundContext = 5000;
inline constexpr int helpMenuContext = 1;
inline constexpr int aboutContext = 1000;

} // namespace kelvaro::scene
