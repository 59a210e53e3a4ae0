#include "platform/win32/Win32AudioOutput.h"

#include "sound/RiffWave.h"

#include <condition_variable>
#include <mutex>
#include <optional>
#include <windows.h>

#include <mmsystem.h>

namespace kelvaro {

namespace {

// How often a synchronous play looks whether its sound has ended.
constexpr std::chrono::milliseconds syncPoll { 10 };
// How long the end of the program waits for a free device thread to close
// the device: far more than a healthy service needs, and too short to notice.
constexpr std::chrono::milliseconds closeAllowance { 50 };

struct Request {
    // A request without a sound stops the one playing.
    std::optional<WAVEFORMATEX> format;
    std::span<const std::uint8_t> data;
    bool loop = false;
    // Tells a sound's answer from that of a later one.
    std::uint64_t id = 0;
};

Request stopRequest(std::uint64_t id)
{
    Request request;
    request.id = id;
    return request;
}

} // namespace

struct Win32AudioOutput::Shared {
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable ended;
    // The request the device thread takes next; a later one replaces it.
    std::optional<Request> pending;
    bool quit = false;
    bool finished = false;
    // The device thread is inside a call to the sound service, since busySince.
    bool busy = false;
    Clock::time_point busySince;
    // The sound last asked for, and until when it plays (no value: none plays).
    std::uint64_t lastId = 0;
    std::optional<Clock::time_point> playingUntil;

    bool stalledLocked(Clock::time_point now) const { return busy && now - busySince > startAllowance; }
    void post(Request request)
    {
        pending = request;
        wake.notify_one();
    }
};

namespace {

// The device and its one block: touched by the device thread only.
class Device {
public:
    Device() = default;
    ~Device() { close(); }
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    bool start(const Request& request)
    {
        if (::waveOutOpen(&m_handle, WAVE_MAPPER, &*request.format, 0, 0, CALLBACK_NULL)
            != MMSYSERR_NOERROR) {
            m_handle = nullptr;
            return false;
        }
        m_block = {};
        // The device only reads the block; the image stays valid while the program runs.
        m_block.lpData = reinterpret_cast<LPSTR>(const_cast<std::uint8_t*>(request.data.data()));
        m_block.dwBufferLength = static_cast<DWORD>(request.data.size());
        if (request.loop) {
            m_block.dwFlags = WHDR_BEGINLOOP | WHDR_ENDLOOP;
            m_block.dwLoops = MAXDWORD;
        }
        if (::waveOutPrepareHeader(m_handle, &m_block, sizeof m_block) != MMSYSERR_NOERROR) {
            ::waveOutClose(m_handle);
            m_handle = nullptr;
            return false;
        }
        if (::waveOutWrite(m_handle, &m_block, sizeof m_block) != MMSYSERR_NOERROR) {
            close();
            return false;
        }
        return true;
    }

    void close()
    {
        if (m_handle == nullptr)
            return;
        ::waveOutReset(m_handle);
        ::waveOutUnprepareHeader(m_handle, &m_block, sizeof m_block);
        ::waveOutClose(m_handle);
        m_handle = nullptr;
        m_block = {};
    }

private:
    // Open while a sound was started and not stopped; m_block is prepared then.
    HWAVEOUT m_handle = nullptr;
    WAVEHDR m_block {};
};

void serve(const std::shared_ptr<Win32AudioOutput::Shared>& shared)
{
    Device device;
    std::unique_lock lock(shared->mutex);
    for (;;) {
        shared->wake.wait(lock, [&] { return shared->quit || shared->pending.has_value(); });
        if (shared->quit)
            break;
        const Request request = *shared->pending;
        shared->pending.reset();
        shared->busy = true;
        shared->busySince = Win32AudioOutput::Clock::now();
        lock.unlock();
        // Both a sound and a stop cut off the sound playing.
        device.close();
        const bool started = request.format.has_value() && device.start(request);
        const auto startedAt = Win32AudioOutput::Clock::now();
        lock.lock();
        shared->busy = false;
        if (request.format.has_value() && request.id == shared->lastId) {
            if (!started)
                shared->playingUntil.reset();
            else if (!request.loop)
                shared->playingUntil = startedAt
                    + std::chrono::microseconds(
                        request.data.size() * 1'000'000ULL / request.format->nAvgBytesPerSec);
        }
    }
    lock.unlock();
    device.close();
    lock.lock();
    shared->finished = true;
    shared->ended.notify_all();
}

} // namespace

Win32AudioOutput::Win32AudioOutput()
    : m_shared(std::make_shared<Shared>())
    , m_thread([shared = m_shared] { serve(shared); })
{
}

Win32AudioOutput::~Win32AudioOutput()
{
    std::unique_lock lock(m_shared->mutex);
    m_shared->quit = true;
    m_shared->wake.notify_one();
    // The process is ending, so a thread inside a call to the service now is
    // not waited for at all, however short a time it has been there: the call
    // may never return, and the player would see the window linger. A free
    // thread only closes the device, which a healthy service does in a few
    // milliseconds; that short wait keeps the process from ending with the
    // thread cut off inside the service, and bounds what a held one costs.
    const bool ended = !m_shared->busy
        && m_shared->ended.wait_for(lock, closeAllowance, [&] { return m_shared->finished; });
    lock.unlock();
    if (ended)
        m_thread.join();
    else
        m_thread.detach();
}

bool Win32AudioOutput::play(std::span<const std::uint8_t> riffImage, std::uint16_t flags)
{
    if ((flags & PlayFlag::NoStop) != 0 && isPlaying())
        return false;
    std::optional<RiffWave> wave;
    try {
        wave = parseRiffWave(riffImage);
    } catch (const EInvalidWave&) {
    }
    if (!wave || wave->data.empty() || wave->data.size() > MAXDWORD || wave->format.byteRate == 0) {
        // A plain play cuts off the sound playing, even when its own sound is damaged.
        stop();
        return false;
    }
    Request request;
    WAVEFORMATEX& format = request.format.emplace();
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = wave->format.channels;
    format.nSamplesPerSec = wave->format.sampleRate;
    format.nAvgBytesPerSec = wave->format.byteRate;
    format.nBlockAlign = wave->format.blockAlign;
    format.wBitsPerSample = wave->format.bitsPerSample;
    request.data = wave->data;
    request.loop = (flags & PlayFlag::Loop) != 0;
    {
        const std::scoped_lock lock(m_shared->mutex);
        const auto now = Clock::now();
        request.id = ++m_shared->lastId;
        if (m_shared->stalledLocked(now)) {
            // Skipped; only the cut-off of the sound before is kept for when
            // the service answers again.
            m_shared->playingUntil.reset();
            m_shared->post(stopRequest(request.id));
            return false;
        }
        m_shared->playingUntil = request.loop ? Clock::time_point::max()
                                              : now + std::chrono::microseconds(wave->durationMicroseconds());
        m_shared->post(request);
    }
    if ((flags & PlayFlag::Async) == 0 && !request.loop)
        while (isPlaying())
            std::this_thread::sleep_for(syncPoll);
    return true;
}

void Win32AudioOutput::stop()
{
    const std::scoped_lock lock(m_shared->mutex);
    m_shared->playingUntil.reset();
    m_shared->post(stopRequest(++m_shared->lastId));
}

bool Win32AudioOutput::isPlaying() const
{
    const std::scoped_lock lock(m_shared->mutex);
    return m_shared->playingUntil.has_value() && Clock::now() < *m_shared->playingUntil;
}

bool Win32AudioOutput::stalled() const
{
    const std::scoped_lock lock(m_shared->mutex);
    return m_shared->stalledLocked(Clock::now());
}

} // namespace kelvaro
