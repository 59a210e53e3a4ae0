#pragma once

// The five sounds of the game, each synthesised for its sample rate and exact
// length in samples. Every one is deterministic: the same numbers every run.

#include <cstddef>

#include "Synth.h"

namespace kelvaro::sounds {

// A short rattle of chain links: several metallic clinks with inharmonic
// partials, bunched like a chain that is jerked, dying away.
Signal makeChain(double sampleRate, std::size_t samples);
// A crisp click: a sharp edge with a short, dry knock behind it.
Signal makeClick(double sampleRate, std::size_t samples);
// A wailing cry: a voice whose pitch slides up and down with vibrato, shaped by
// vowel formants, broken by a sob.
Signal makeCry(double sampleRate, std::size_t samples);
// A roaring, crackling fire: low filtered noise that swells and falls, with
// random crackles and pops.
Signal makeFire(double sampleRate, std::size_t samples);
// A sparkling magic chime: a rising arpeggio of bright bell tones with a
// shimmer of high sparkles.
Signal makeMagic(double sampleRate, std::size_t samples);

} // namespace kelvaro::sounds
