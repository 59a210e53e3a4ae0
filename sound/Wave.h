#pragma once

// The sound bank: the one wave table of the program and the four routines
// through which the game adds and plays its sounds.
//
// The table exists from InitWaveModule() to DoneWaveModule(), which the
// program's start-up and shutdown call in their fixed order (after the table
// module has started, before it stops). Until InitWaveModule, and after
// DoneWaveModule, AddWave raises and the play routines play nothing.
//
// A process that ends through exit() (the toolkit ends the program so when its
// display connection breaks) never runs DoneWaveModule: the exit handlers
// destroy the table, and its destructor stops the sound through the installed
// output. An installed output must therefore stay usable to the very end of
// the process, whatever the toolkit has torn down by then.

#include <cstdint>
#include <memory>
#include <string_view>

#include "resources/Resources.h"
#include "sound/TWaveTable.h"

namespace kelvaro {

// A sound's position in the bank, counted from 0 in the order of AddWave.
using WaveIndex = std::uint16_t;

// The bank's table; empty (null) outside the module's life.
extern std::unique_ptr<TWaveTable> WaveTable;

// Creates the empty table (a second call leaves the first table as it is).
void InitWaveModule();
// Stops any sound and frees the table with every wave. The audio output that
// plays the sounds must still be installed (or none at all: then the silent one
// is used).
void DoneWaveModule();

// Adds the wave resource of that name from Module and returns its index.
WaveIndex AddWave(std::string_view Name, const ResourceModule& Module);
// Plays the wave at once, cutting off any sound playing.
void PlayWave(WaveIndex Index);
// Plays the wave only if no sound is playing; otherwise the request is dropped.
void PlayWaveNoStop(WaveIndex Index);
// Stops any sound playing.
void StopWave();

} // namespace kelvaro
