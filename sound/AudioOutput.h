#pragma once

// The sound service that the sound bank plays through, and the one seam
// between the game's sounds and a platform: one sound at a time, started from
// a RIFF WAVE image held in memory. Every platform implements it: the desktop
// on PulseAudio's client library, the Windows program on waveOut, the page on
// Web Audio, and the tests and kelvaro-sim with a simulated clock.

#include <cstdint>
#include <span>

namespace kelvaro {

// Play flags, with the values the sound bank combines.
namespace PlayFlag {
inline constexpr std::uint16_t Sync = 0x00;
inline constexpr std::uint16_t Async = 0x01;
inline constexpr std::uint16_t Memory = 0x04;
inline constexpr std::uint16_t Loop = 0x08;
inline constexpr std::uint16_t NoStop = 0x10;
} // namespace PlayFlag

class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    // Plays the RIFF WAVE image. A plain play cuts off the sound playing; with
    // NoStop the request is dropped while a sound plays. Answers whether the sound
    // started; a damaged image or a missing device answers false and plays nothing.
    // The image's bytes stay valid for as long as the program runs.
    virtual bool play(std::span<const std::uint8_t> riffImage, std::uint16_t flags) = 0;
    // Stops any sound playing; nothing happens when none is.
    virtual void stop() = 0;
    virtual bool isPlaying() const = 0;
};

// The output the sound bank uses. Until one is installed, sounds go nowhere.
AudioOutput& audioOutput();
// Installs the output (not owned; it must outlive its use), or the silent one for nullptr.
void installAudioOutput(AudioOutput* output);

} // namespace kelvaro
