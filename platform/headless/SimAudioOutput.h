#pragma once

// An audio output without a sound device, for kelvaro-sim and the tests. A sound
// "plays" for its true length (its PCM data bytes over its byte rate) on a
// simulated clock that the caller moves on with advance(); the output keeps the
// sound service's rules: one sound at a time, a plain play cuts off the sound
// playing, a NoStop play is dropped while one plays, stop ends it, and a damaged
// image plays nothing (and leaves a sound that is playing alone).
//
// Sync plays (without the Async flag) would wait for their end: here such a
// sound starts and has ended by the time play() returns. Looping sounds play
// until they are stopped or cut off.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "resources/Resources.h"
#include "sound/AudioOutput.h"

namespace kelvaro {

struct SoundEvent {
    enum class Op { Play, NoStop, Stop };
    Op op = Op::Play;
    // The resource name of the sound asked for (for Stop: of the sound that was
    // playing); empty when the module does not know the image or nothing played.
    std::optional<std::string> name;
    // For Play and NoStop: whether the sound started. For Stop: whether a sound
    // was playing and has been stopped.
    bool started = false;
};

// The event as one line of kelvaro-sim's output, without a line break:
// {"event":"sound","op":"play"|"nostop"|"stop","name":"CHAIN"|null,"started":true|false}
std::string soundEventJson(const SoundEvent& event);

class SimAudioOutput final : public AudioOutput {
public:
    using Listener = std::function<void(const SoundEvent&)>;

    // The module names the sounds in events (nullptr: every name is empty).
    explicit SimAudioOutput(const ResourceModule* names = nullptr);

    bool play(std::span<const std::uint8_t> riffImage, std::uint16_t flags) override;
    void stop() override;
    bool isPlaying() const override;

    // Moves the simulated clock on; a sound whose length has run out ends.
    void advance(std::uint32_t milliseconds);
    // The resource name of the sound playing, or "" when none plays (or the
    // module does not know it).
    std::string playingName() const;
    // How long the sound playing has played so far, in microseconds.
    std::uint64_t playedMicroseconds() const { return m_played; }

    void setListener(Listener listener) { m_listener = std::move(listener); }

private:
    void report(SoundEvent::Op op, std::optional<std::string> name, bool started);
    std::optional<std::string> nameOf(std::span<const std::uint8_t> image) const;

    const ResourceModule* m_names = nullptr;
    Listener m_listener;
    bool m_playing = false;
    bool m_looping = false;
    std::optional<std::string> m_playingName;
    // Only meaningful while m_playing; m_played < m_length unless looping.
    std::uint64_t m_length = 0;
    std::uint64_t m_played = 0;
};

} // namespace kelvaro
