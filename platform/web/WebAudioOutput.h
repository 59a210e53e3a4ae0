#pragma once

// The sound bank's output in the page: Web Audio plays the bank's RIFF WAVE
// images, one sound at a time. The image is read here with the bank's own WAVE
// reader and its PCM samples go to the page as they stand, so that a sound
// starts within the call, with no asynchronous decoding in between. A sound
// counts as playing until its last sample has been heard or it is stopped.
// Until the player's first click the browser keeps audio suspended.

#include "sound/AudioOutput.h"

namespace kelvaro {

class WebAudioOutput : public AudioOutput {
public:
    bool play(std::span<const std::uint8_t> riffImage, std::uint16_t flags) override;
    void stop() override;
    bool isPlaying() const override;
};

} // namespace kelvaro
