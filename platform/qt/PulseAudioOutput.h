#pragma once

// The desktop's sound service: one sound at a time on the sound server, through
// PulseAudio's asynchronous client interface (which PipeWire serves as well).
//
// No call here waits on the sound server. Its connection and streams live on
// the client library's own thread; a call only takes that thread's lock, which
// is never held across a round trip to the server. So a stalled server
// (stopped, swapped out, hung) cannot freeze the caller: a sound that cannot
// start at once is skipped. When the server goes away, the connection is tried
// again every second until a server answers on the same address, and the sounds
// play again from then on.
//
// The client library is opened (PulseLibrary) and the server connected on a
// thread of the output's own: at construction, or when the first sound is due.
// Until the first connection has been answered, sounds wait for it as a
// sound waits for its stream: a sound asked for then plays once the server
// is there, unless the start allowance has passed by then.
//
// Nothing here belongs to the toolkit, so the output stays usable to the very
// end of the process, even while the exit handlers of a process ended by
// exit() run after the toolkit has torn itself down.

#include "sound/AudioOutput.h"
#include "sound/RiffWave.h"

#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <thread>

struct pa_context;
struct pa_stream;
struct pa_threaded_mainloop;
struct pa_time_event;
struct pa_mainloop_api;

namespace kelvaro {

struct RiffWave;

class PulseAudioOutput final : public AudioOutput {
public:
    using Clock = std::chrono::steady_clock;

    // How long a sound may take to start before it is given up. A healthy server
    // starts a stream in a few milliseconds; one that has not answered in this
    // time is taken to be stalled, and its sound would come too late.
    static constexpr std::chrono::milliseconds startAllowance { 500 };
    // How long after a lost connection (or a failed attempt) the next attempt is made.
    static constexpr std::chrono::milliseconds reconnectInterval { 1000 };

    // When the client library is opened and the server first connected.
    enum class Start {
        // At construction.
        Now,
        // When the first sound is played, so that a program that plays none
        // never loads the library.
        AtFirstSound,
    };

    // Starts opening the library and connecting, or leaves it for the first
    // sound; returns at once.
    explicit PulseAudioOutput(Start start = Start::Now);
    ~PulseAudioOutput() override;
    PulseAudioOutput(const PulseAudioOutput&) = delete;
    PulseAudioOutput& operator=(const PulseAudioOutput&) = delete;

    // Plays the RIFF WAVE image's PCM data (8-, 16- or 32-bit samples) without
    // copying it. Answers false, playing nothing, for a damaged image, with NoStop
    // while a sound plays, while there is no connection to a sound server, and
    // while the server leaves the sound before unanswered past the start allowance.
    // A synchronous play returns once the sound has ended, or at the latest once
    // its length and the start allowance have passed.
    bool play(std::span<const std::uint8_t> riffImage, std::uint16_t flags) override;
    void stop() override;
    // True from a play that was taken until the sound's length has passed since
    // the server took it (or it was stopped, or cut off by the next one, or the
    // server went); a sound still starting counts only within the start allowance.
    bool isPlaying() const override;

    // Whether the connection to a sound server is up.
    bool isConnected() const;
    // Whether the library has been asked for: at construction with Start::Now,
    // else from the first sound on.
    bool isStarted() const;

private:
    // Starting: the stream is asked for; Playing: the server took it and asks
    // for samples; Draining: every sample has gone to the server.
    enum class Phase { Silent, Starting, Playing, Draining };

    // Until the first answer of a server: the start-up thread's state, and the
    // sound waiting for the connection.
    enum class Readiness { NotStarted, Starting, Ready, Unavailable };
    struct WaitingSound {
        // Parsed when it was played, so that only a sound that can start waits;
        // its samples are a view into the caller's image, which outlives it.
        RiffWave wave;
        std::uint16_t flags = 0;
        Clock::time_point requested;
    };

    // Runs on the start-up thread: opens the library, starts its thread and
    // the first attempt to connect.
    void startUp();
    // With m_readinessMutex held.
    void startUpLocked();
    bool waitingSoundPlaying() const;
    // Called by the first answer of a server (connected or failed), with the
    // client thread's lock held: from then on the connection's state is the
    // client library's; a waiting sound starts if it still may.
    void becomeReady(bool connected);

    // Everything below runs with the client thread's lock held.
    void connect();
    // Asks the server for a stream of the wave's samples; false when there is
    // no connection or the server cannot take the wave's format.
    bool startStream(const RiffWave& wave, bool loop);
    void scheduleReconnect();
    void dropStream();
    bool playingLocked() const;
    // Returns once a synchronous play's sound has ended (see play).
    void waitIfSynchronous(std::uint16_t flags, std::chrono::microseconds length) const;
    void writeSamples(std::size_t bytes);

    static void onContextState(pa_context* context, void* self);
    static void onStreamState(pa_stream* stream, void* self);
    static void onStreamWrite(pa_stream* stream, std::size_t bytes, void* self);
    static void onReconnect(
        pa_mainloop_api* api, pa_time_event* event, const struct timeval* when, void* self);

    // Guards m_readiness and m_waiting; taken before the client thread's lock,
    // never while it is held by the same thread but in becomeReady.
    mutable std::mutex m_readinessMutex;
    Readiness m_readiness = Readiness::NotStarted;
    std::optional<WaitingSound> m_waiting;
    std::thread m_startUp;

    // Set by the start-up thread before m_readiness becomes Ready.
    pa_threaded_mainloop* m_mainloop = nullptr;
    // Null only between a lost connection and the next attempt.
    pa_context* m_context = nullptr;
    // Set while an attempt to connect again is due.
    pa_time_event* m_reconnect = nullptr;

    // The stream of the last sound: starting, playing, or played out and idle
    // until the next sound or a stop replaces it. Null after a stop.
    pa_stream* m_stream = nullptr;
    Phase m_phase = Phase::Silent;
    // The samples of m_stream (resource bytes that live as long as the program)
    // and how many of them have gone to the server.
    std::span<const std::uint8_t> m_samples;
    std::size_t m_written = 0;
    bool m_loop = false;
    Clock::time_point m_requested;
    // When the server took the stream, and how long the sound lasts from then.
    Clock::time_point m_started;
    std::chrono::microseconds m_length {};
};

} // namespace kelvaro
