#pragma once

// The sound service on Windows: one waveOut device at a time, opened for the
// format of the sound it plays. The game's 8-bit sounds are played as they are.
//
// No call here waits on the sound service. waveOut's calls can block for as
// long as the system's sound server does not answer (under Wine a stopped
// PulseAudio server holds waveOutOpen and waveOutReset indefinitely), so the
// device is opened, written, reset and closed on a thread of its own. The
// caller only hands that thread the latest request: a request waiting to be
// taken is replaced by the next one, and while the thread has been held in one
// call for longer than the start allowance a sound is skipped (play answers
// false) and only the wish to stop is kept for when it comes back. Whether a
// sound plays is known from its length and the moment the device took it.

#include "sound/AudioOutput.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <span>
#include <thread>

namespace kelvaro {

class Win32AudioOutput final : public AudioOutput {
public:
    using Clock = std::chrono::steady_clock;

    // How long the device thread may be held in one call before the service
    // counts as stalled. A healthy service opens a device in a few
    // milliseconds; a sound that starts later than this comes too late.
    static constexpr std::chrono::milliseconds startAllowance { 500 };

    // Starts the device thread; returns at once.
    Win32AudioOutput();
    // Tells the device thread to close the device and end, and waits for it
    // a few tens of milliseconds, not at all while the thread is inside a call
    // to the service: a thread held there is left to the end of the process,
    // so that ending the program never waits on it.
    ~Win32AudioOutput() override;
    Win32AudioOutput(const Win32AudioOutput&) = delete;
    Win32AudioOutput& operator=(const Win32AudioOutput&) = delete;

    // Hands the RIFF WAVE image's PCM data to the device thread without
    // copying it. Answers false, playing nothing, for a damaged image, with
    // NoStop while a sound plays, and while the service is stalled. A
    // synchronous play returns once the sound's length has passed since the
    // device took it, or since the request when the device never does.
    bool play(std::span<const std::uint8_t> riffImage, std::uint16_t flags) override;
    // Asks the device thread to stop the sound; returns at once.
    void stop() override;
    // True from a play that was taken until the sound's length has passed
    // since the device took it, unless it was stopped, cut off or refused.
    bool isPlaying() const override;

    // Whether the device thread has been held in one call to the sound
    // service for longer than the start allowance.
    bool stalled() const;

    struct Shared;

private:
    // Shared with the device thread, which keeps it alive when it outlives
    // this object.
    std::shared_ptr<Shared> m_shared;
    std::thread m_thread;
};

} // namespace kelvaro
