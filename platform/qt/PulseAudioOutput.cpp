#include "platform/qt/PulseAudioOutput.h"

#include "platform/qt/PulseLibrary.h"
#include "platform/qt/ThreadSanitizerAnnotations.h"
#include "sound/RiffWave.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace kelvaro {

namespace {

// The client library's functions, set once it has been opened; every call
// below runs after that (an output reaches the library only once ready).
std::atomic<const PulseFunctions*> g_pulse { nullptr };

const PulseFunctions& pa()
{
    return *g_pulse.load(std::memory_order_acquire);
}

constexpr const char* clientName = "Kelvaro";
constexpr const char* streamName = "Kelvaro sound";
// How often a synchronous play looks whether its sound has ended.
constexpr std::chrono::milliseconds syncPoll { 10 };
// How far ahead of the sound's playing position the server holds its samples.
constexpr std::chrono::milliseconds streamLatency { 100 };

// Holds the client thread's lock for a scope. The lock is only ever held for
// local bookkeeping, never across a wait for the server.
class MainloopLock {
public:
    // `owner` is the output the lock guards, which its callbacks know too.
    MainloopLock(pa_threaded_mainloop* mainloop, const void* owner)
        : m_mainloop(mainloop)
        , m_owner(owner)
    {
        pa().threaded_mainloop_lock(m_mainloop);
        annotateAcquired(m_owner);
    }
    ~MainloopLock()
    {
        annotateReleasing(m_owner);
        pa().threaded_mainloop_unlock(m_mainloop);
    }
    MainloopLock(const MainloopLock&) = delete;
    MainloopLock& operator=(const MainloopLock&) = delete;

private:
    pa_threaded_mainloop* m_mainloop;
    const void* m_owner;
};

// The client library calls back on its own thread with its lock held, but the
// lock is taken inside the library, out of ThreadSanitizer's sight: a callback
// marks it as held for its duration. The output stands for the lock, as its
// address is all a callback knows before it holds the lock.
class CallbackScope {
public:
    explicit CallbackScope(const void* owner)
        : m_owner(owner)
    {
        annotateAcquired(m_owner);
    }
    ~CallbackScope() { annotateReleasing(m_owner); }
    CallbackScope(const CallbackScope&) = delete;
    CallbackScope& operator=(const CallbackScope&) = delete;

private:
    const void* m_owner;
};

// WAVE PCM is unsigned at 8 bits and signed little-endian at 16 and 32.
std::optional<pa_sample_format_t> sampleFormatOfBits(std::uint16_t bits)
{
    switch (bits) {
    case 8:
        return PA_SAMPLE_U8;
    case 16:
        return PA_SAMPLE_S16LE;
    case 32:
        return PA_SAMPLE_S32LE;
    default:
        return std::nullopt;
    }
}

// How long the wave's whole frames last.
std::chrono::microseconds lengthOf(const RiffWave& wave)
{
    const std::uint64_t frameBytes = std::uint64_t { wave.format.channels } * wave.format.bitsPerSample / 8;
    if (frameBytes == 0 || wave.format.sampleRate == 0)
        return {};
    return std::chrono::microseconds(wave.data.size() / frameBytes * 1000000 / wave.format.sampleRate);
}

// The samples are the program's resource bytes, which outlive every stream, so
// the client library may send them without a copy and has nothing to free.
void keepSamples(void*)
{
}

// A stream that was cut off before the server had answered its creation: it
// can only be disconnected once it is ready, so it finishes itself then.
void onAbandonedStreamState(pa_stream* stream, void*)
{
    switch (pa().stream_get_state(stream)) {
    case PA_STREAM_READY:
        pa().stream_disconnect(stream);
        break;
    case PA_STREAM_FAILED:
    case PA_STREAM_TERMINATED:
        pa().stream_set_state_callback(stream, nullptr, nullptr);
        pa().stream_unref(stream);
        break;
    default:
        break;
    }
}

// Once for the process: every output after the first meets the same library.
void reportNoSound(const std::string& why)
{
    static std::once_flag once;
    std::call_once(once, [&why] {
        std::fprintf(stderr, "kelvaro: no sound, PulseAudio cannot be used: %s\n", why.c_str());
        std::fflush(stderr);
    });
}

} // namespace

PulseAudioOutput::PulseAudioOutput(Start start)
{
    if (start == Start::Now) {
        const std::lock_guard lock(m_readinessMutex);
        startUpLocked();
    }
}

void PulseAudioOutput::startUpLocked()
{
    if (m_readiness != Readiness::NotStarted)
        return;
    m_readiness = Readiness::Starting;
    // Opening the library reads it from disk: that is done here, never on the
    // caller's thread, which may be the user-interface thread.
    m_startUp = std::thread([this] { startUp(); });
}

void PulseAudioOutput::startUp()
{
    const PulseFunctions* functions = PulseLibrary::load();
    pa_threaded_mainloop* mainloop = functions != nullptr ? functions->threaded_mainloop_new() : nullptr;
    if (mainloop != nullptr && functions->threaded_mainloop_start(mainloop) < 0) {
        functions->threaded_mainloop_free(mainloop);
        mainloop = nullptr;
    }
    if (mainloop == nullptr) {
        // No library, or no thread for it: the program plays on silently, and
        // says why once on standard error, where a player who misses the
        // sounds can find it.
        reportNoSound(functions == nullptr ? PulseLibrary::lastError() : "its client thread did not start");
        const std::lock_guard lock(m_readinessMutex);
        m_readiness = Readiness::Unavailable;
        m_waiting.reset();
        return;
    }
    g_pulse.store(functions, std::memory_order_release);
    m_mainloop = mainloop;
    const MainloopLock lock(m_mainloop, this);
    connect();
}

void PulseAudioOutput::becomeReady(bool connected)
{
    std::optional<WaitingSound> waiting;
    {
        const std::lock_guard lock(m_readinessMutex);
        if (m_readiness != Readiness::Starting)
            return;
        m_readiness = Readiness::Ready;
        waiting.swap(m_waiting);
    }
    if (!connected || !waiting || Clock::now() - waiting->requested > startAllowance)
        return;
    if (startStream(waiting->wave, (waiting->flags & PlayFlag::Loop) != 0))
        // The sound counts as asked for when it was, not now.
        m_requested = waiting->requested;
}

bool PulseAudioOutput::waitingSoundPlaying() const
{
    return m_waiting && Clock::now() - m_waiting->requested <= startAllowance;
}

PulseAudioOutput::~PulseAudioOutput()
{
    if (m_startUp.joinable())
        m_startUp.join();
    if (m_mainloop == nullptr)
        return;
    {
        const MainloopLock lock(m_mainloop, this);
        dropStream();
        if (m_reconnect != nullptr) {
            pa().threaded_mainloop_get_api(m_mainloop)->time_free(m_reconnect);
            m_reconnect = nullptr;
        }
        if (m_context != nullptr) {
            pa().context_set_state_callback(m_context, nullptr, nullptr);
            pa().context_disconnect(m_context);
            pa().context_unref(m_context);
            m_context = nullptr;
        }
    }
    pa().threaded_mainloop_stop(m_mainloop);
    pa().threaded_mainloop_free(m_mainloop);
}

bool PulseAudioOutput::play(std::span<const std::uint8_t> riffImage, std::uint16_t flags)
{
    std::optional<RiffWave> wave;
    try {
        wave = parseRiffWave(riffImage);
    } catch (const Exception&) {
        // A damaged image plays nothing below; it cuts off the sound playing as any other sound would.
    }
    std::chrono::microseconds length {};
    {
        std::unique_lock readiness(m_readinessMutex);
        if (m_readiness != Readiness::Ready) {
            startUpLocked();
            if (m_readiness == Readiness::Unavailable)
                return false;
            // Until the server has first answered, the sound waits for it.
            if ((flags & PlayFlag::NoStop) != 0 && waitingSoundPlaying())
                return false;
            m_waiting.reset();
            if (!wave)
                return false;
            m_waiting = WaitingSound { *wave, flags, Clock::now() };
            readiness.unlock();
            waitIfSynchronous(flags, lengthOf(*wave));
            return true;
        }
    }
    {
        const MainloopLock lock(m_mainloop, this);
        if ((flags & PlayFlag::NoStop) != 0 && playingLocked())
            return false;
        // A server that has not answered the sound before within the allowance
        // is stalled: no sound can start now, and asking for more streams
        // would only pile up requests for it.
        if (m_stream != nullptr && pa().stream_get_state(m_stream) == PA_STREAM_CREATING
            && Clock::now() - m_requested > startAllowance)
            return false;
        dropStream();
        if (!wave || !startStream(*wave, (flags & PlayFlag::Loop) != 0))
            return false;
        length = m_length;
    }
    waitIfSynchronous(flags, length);
    return true;
}

void PulseAudioOutput::waitIfSynchronous(std::uint16_t flags, std::chrono::microseconds length) const
{
    if ((flags & PlayFlag::Async) != 0 || (flags & PlayFlag::Loop) != 0)
        return;
    // A synchronous play returns when its sound has ended, but never waits
    // longer than a sound that starts late could last.
    const Clock::time_point deadline = Clock::now() + length + startAllowance;
    while (isPlaying() && Clock::now() < deadline)
        std::this_thread::sleep_for(syncPoll);
}

bool PulseAudioOutput::startStream(const RiffWave& wave, bool loop)
{
    if (m_context == nullptr || pa().context_get_state(m_context) != PA_CONTEXT_READY)
        return false;
    const std::optional<pa_sample_format_t> format = sampleFormatOfBits(wave.format.bitsPerSample);
    if (!format || wave.format.channels > PA_CHANNELS_MAX)
        return false;
    pa_sample_spec sampleFormat {};
    sampleFormat.format = *format;
    sampleFormat.rate = wave.format.sampleRate;
    sampleFormat.channels = static_cast<std::uint8_t>(wave.format.channels);
    if (pa().sample_spec_valid(&sampleFormat) == 0)
        return false;
    // Only whole frames are sent.
    const std::size_t frameBytes = pa().frame_size(&sampleFormat);
    const std::size_t bytes = wave.data.size() / frameBytes * frameBytes;
    if (bytes == 0)
        return false;
    pa_channel_map map {};
    pa().channel_map_init_extend(&map, sampleFormat.channels, PA_CHANNEL_MAP_DEFAULT);

    m_stream = pa().stream_new(m_context, streamName, &sampleFormat, &map);
    if (m_stream == nullptr)
        return false;
    pa().stream_set_state_callback(m_stream, &PulseAudioOutput::onStreamState, this);
    pa().stream_set_write_callback(m_stream, &PulseAudioOutput::onStreamWrite, this);
    // A short buffer keeps the sink's latency short: a sound is heard soon
    // after it starts, and a stop silences it at once.
    pa_buffer_attr buffer {};
    buffer.maxlength = static_cast<std::uint32_t>(-1);
    buffer.tlength = static_cast<std::uint32_t>(pa().usec_to_bytes(
        static_cast<pa_usec_t>(std::chrono::microseconds(streamLatency).count()), &sampleFormat));
    buffer.prebuf = static_cast<std::uint32_t>(-1);
    buffer.minreq = static_cast<std::uint32_t>(-1);
    buffer.fragsize = static_cast<std::uint32_t>(-1);
    if (pa().stream_connect_playback(m_stream, nullptr, &buffer, PA_STREAM_ADJUST_LATENCY, nullptr, nullptr)
        < 0) {
        dropStream();
        return false;
    }
    m_samples = wave.data.first(bytes);
    m_written = 0;
    m_loop = loop;
    m_phase = Phase::Starting;
    m_requested = Clock::now();
    m_length = std::chrono::microseconds(pa().bytes_to_usec(bytes, &sampleFormat));
    return true;
}

void PulseAudioOutput::stop()
{
    {
        const std::lock_guard readiness(m_readinessMutex);
        if (m_readiness != Readiness::Ready) {
            m_waiting.reset();
            return;
        }
    }
    const MainloopLock lock(m_mainloop, this);
    dropStream();
}

bool PulseAudioOutput::isPlaying() const
{
    {
        const std::lock_guard readiness(m_readinessMutex);
        if (m_readiness != Readiness::Ready)
            return waitingSoundPlaying();
    }
    const MainloopLock lock(m_mainloop, this);
    return playingLocked();
}

bool PulseAudioOutput::isStarted() const
{
    const std::lock_guard readiness(m_readinessMutex);
    return m_readiness != Readiness::NotStarted;
}

bool PulseAudioOutput::isConnected() const
{
    {
        const std::lock_guard readiness(m_readinessMutex);
        if (m_readiness != Readiness::Ready)
            return false;
    }
    const MainloopLock lock(m_mainloop, this);
    return m_context != nullptr && pa().context_get_state(m_context) == PA_CONTEXT_READY;
}

bool PulseAudioOutput::playingLocked() const
{
    switch (m_phase) {
    case Phase::Silent:
        return false;
    case Phase::Starting:
        return Clock::now() - m_requested <= startAllowance;
    case Phase::Playing:
    case Phase::Draining:
        // The sound has ended once its length has passed since the server took
        // it; the server's answer to the drain can come much later, as it also
        // waits for the sink's own buffer.
        return m_loop || Clock::now() - m_started < m_length;
    }
    return false;
}

void PulseAudioOutput::connect()
{
    m_context = pa().context_new(pa().threaded_mainloop_get_api(m_mainloop), clientName);
    if (m_context == nullptr) {
        scheduleReconnect();
        return;
    }
    pa().context_set_state_callback(m_context, &PulseAudioOutput::onContextState, this);
    // No server is started on the player's behalf; one that comes up is found by the next attempt.
    if (pa().context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
        scheduleReconnect();
}

void PulseAudioOutput::scheduleReconnect()
{
    if (m_reconnect != nullptr)
        return;
    timeval when {};
    pa().gettimeofday(&when);
    pa().timeval_add(&when, static_cast<pa_usec_t>(std::chrono::microseconds(reconnectInterval).count()));
    m_reconnect = pa().threaded_mainloop_get_api(m_mainloop)
                      ->time_new(pa().threaded_mainloop_get_api(m_mainloop), &when,
                          &PulseAudioOutput::onReconnect, this);
}

void PulseAudioOutput::dropStream()
{
    if (m_stream != nullptr) {
        pa().stream_set_write_callback(m_stream, nullptr, nullptr);
        switch (pa().stream_get_state(m_stream)) {
        case PA_STREAM_READY:
            // Disconnecting drops what the server holds of it: the sound stops at once.
            pa().stream_set_state_callback(m_stream, nullptr, nullptr);
            pa().stream_disconnect(m_stream);
            pa().stream_unref(m_stream);
            break;
        case PA_STREAM_CREATING:
            pa().stream_set_state_callback(m_stream, &onAbandonedStreamState, nullptr);
            break;
        default:
            pa().stream_set_state_callback(m_stream, nullptr, nullptr);
            pa().stream_unref(m_stream);
            break;
        }
        m_stream = nullptr;
    }
    m_phase = Phase::Silent;
    m_samples = {};
    m_written = 0;
    m_loop = false;
}

void PulseAudioOutput::writeSamples(std::size_t bytes)
{
    while (bytes > 0 && m_written < m_samples.size()) {
        const std::size_t chunk = std::min(bytes, m_samples.size() - m_written);
        if (pa().stream_write(
                m_stream, m_samples.data() + m_written, chunk, &keepSamples, 0, PA_SEEK_RELATIVE)
            < 0) {
            dropStream();
            return;
        }
        m_written += chunk;
        bytes -= chunk;
        if (m_loop && m_written == m_samples.size())
            m_written = 0;
    }
    if (!m_loop && m_written == m_samples.size() && m_phase == Phase::Playing) {
        // Draining makes the server play out a sound shorter than its start-up
        // buffer too. The stream then stays connected, idle, until the next
        // sound or a stop replaces it: while it is there, the sink keeps the
        // stream's short latency, so the next sound is heard at once.
        if (pa_operation* drain = pa().stream_drain(m_stream, nullptr, nullptr))
            pa().operation_unref(drain);
        m_phase = Phase::Draining;
    }
}

void PulseAudioOutput::onContextState(pa_context* context, void* self)
{
    auto* output = static_cast<PulseAudioOutput*>(self);
    const CallbackScope scope(output);
    switch (pa().context_get_state(context)) {
    case PA_CONTEXT_READY:
        output->becomeReady(true);
        break;
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED:
        output->becomeReady(false);
        // The server has gone (or never was there): the sound goes with it, and
        // the next attempt to connect is due.
        output->dropStream();
        output->scheduleReconnect();
        break;
    default:
        break;
    }
}

void PulseAudioOutput::onStreamState(pa_stream* stream, void* self)
{
    auto* output = static_cast<PulseAudioOutput*>(self);
    const CallbackScope scope(output);
    if (stream != output->m_stream)
        return;
    switch (pa().stream_get_state(stream)) {
    case PA_STREAM_READY:
        // A sound whose start took longer than the allowance has been given up.
        if (Clock::now() - output->m_requested > startAllowance)
            output->dropStream();
        else {
            output->m_phase = Phase::Playing;
            output->m_started = Clock::now();
        }
        break;
    case PA_STREAM_FAILED:
    case PA_STREAM_TERMINATED:
        output->dropStream();
        break;
    default:
        break;
    }
}

void PulseAudioOutput::onStreamWrite(pa_stream* stream, std::size_t bytes, void* self)
{
    auto* output = static_cast<PulseAudioOutput*>(self);
    const CallbackScope scope(output);
    if (stream == output->m_stream && output->m_phase == Phase::Playing)
        output->writeSamples(bytes);
}

void PulseAudioOutput::onReconnect(pa_mainloop_api* api, pa_time_event* event, const timeval*, void* self)
{
    auto* output = static_cast<PulseAudioOutput*>(self);
    const CallbackScope scope(output);
    api->time_free(event);
    output->m_reconnect = nullptr;
    if (output->m_context != nullptr) {
        pa().context_set_state_callback(output->m_context, nullptr, nullptr);
        pa().context_disconnect(output->m_context);
        pa().context_unref(output->m_context);
        output->m_context = nullptr;
    }
    output->connect();
}

} // namespace kelvaro
