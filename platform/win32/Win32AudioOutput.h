#pragma once

// The sound service on Windows: one waveOut device at a time, opened for the
// format of the sound it plays, so that "is a sound playing" has a true answer
// (the block's done flag). The game's 8-bit sounds are played as they are.

#include "sound/AudioOutput.h"

#include <windows.h>

namespace kelvaro {

class Win32AudioOutput final : public AudioOutput {
public:
    Win32AudioOutput() = default;
    ~Win32AudioOutput() override;
    Win32AudioOutput(const Win32AudioOutput&) = delete;
    Win32AudioOutput& operator=(const Win32AudioOutput&) = delete;

    bool play(std::span<const std::uint8_t> riffImage, std::uint16_t flags) override;
    void stop() override;
    bool isPlaying() const override;

private:
    // Open while a sound was started and not stopped; m_block is prepared then.
    HWAVEOUT m_device = nullptr;
    WAVEHDR m_block {};
};

} // namespace kelvaro
