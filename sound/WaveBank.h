#pragma once

// The four sound-bank routines the main window calls, behind an interface so
// that the rules can be exercised with a recording bank as well as the real one.
// programWaveBank() forwards to the program's global WaveTable.

#include <cstdint>
#include <string_view>

namespace kelvaro {

class ResourceModule;

class WaveBank {
public:
    virtual ~WaveBank() = default;
    // Adds the "WAVE" resource of that name from the module and answers its index;
    // raises when the resource is missing or cannot be loaded.
    virtual std::uint16_t addWave(std::string_view name, const ResourceModule& module) = 0;
    // Starts the sound at once, cutting off any sound playing.
    virtual void playWave(std::uint16_t index) = 0;
    // Starts the sound only if no sound is playing.
    virtual void playWaveNoStop(std::uint16_t index) = 0;
    // Stops any sound playing.
    virtual void stopWave() = 0;
};

WaveBank& programWaveBank();

} // namespace kelvaro
