#pragma once

// A sound that can be played: the abstract root of the sound bank's waves.

#include <cstdint>

#include "tables/TObject.h"

namespace kelvaro {

class TWave : public TObject {
public:
    // Plays the sound with the audio output's flags (PlayFlag in AudioOutput.h).
    virtual void Play(std::uint16_t Flags) = 0;
};

} // namespace kelvaro
