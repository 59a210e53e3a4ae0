/*
 * Plays a RIFF wave image through a waveOut device that is opened for each sound and closed by
 * stop. The device and its one block are shared state: play fills them, the driver sets the done
 * flag in the block, and isPlaying reads it. A sound that has run out keeps its device open until
 * the next stop or the next play that gets past its NoStop test.
 */
#include "platform/win32/Win32AudioOutput.h"

#include "sound/RiffWave.h"

#include <mmsystem.h>

namespace kelvaro {

namespace {
// How often a synchronous play looks whether its sound has ended.
constexpr DWORD syncPollMs = 10;
} // namespace

Win32AudioOutput::~Win32AudioOutput()
{
    stop();
}

bool Win32AudioOutput::play(std::span<const std::uint8_t> riffImage, std::uint16_t flags)
{
    // This test comes before stop, so a refused call leaves the current sound running.
    if ((flags & PlayFlag::NoStop) != 0 && isPlaying())
        return false;
    stop();
    RiffWave wave;
    try {
        wave = parseRiffWave(riffImage);
    } catch (const EInvalidWave&) {
        return false;
    }
    if (wave.data.empty() || wave.data.size() > MAXDWORD)
        return false;
    WAVEFORMATEX format {};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = wave.format.channels;
    format.nSamplesPerSec = wave.format.sampleRate;
    format.nAvgBytesPerSec = wave.format.byteRate;
    format.nBlockAlign = wave.format.blockAlign;
    format.wBitsPerSample = wave.format.bitsPerSample;
    if (::waveOutOpen(&m_device, WAVE_MAPPER, &format, 0, 0, CALLBACK_NULL) != MMSYSERR_NOERROR) {
        m_device = nullptr;
        return false;
    }
    m_block = {};
    // The device only reads the block; the image stays valid while the program runs.
    m_block.lpData = reinterpret_cast<LPSTR>(const_cast<std::uint8_t*>(wave.data.data()));
    m_block.dwBufferLength = static_cast<DWORD>(wave.data.size());
    // Both flags on the single block make it the start and the end of the loop, repeated until
    // stop for practical purposes.
    if ((flags & PlayFlag::Loop) != 0) {
        m_block.dwFlags = WHDR_BEGINLOOP | WHDR_ENDLOOP;
        m_block.dwLoops = MAXDWORD;
    }
    if (::waveOutPrepareHeader(m_device, &m_block, sizeof m_block) != MMSYSERR_NOERROR) {
        ::waveOutClose(m_device);
        m_device = nullptr;
        return false;
    }
    // The header is prepared by now, so the failure goes through stop, which unprepares it before
    // closing the device.
    if (::waveOutWrite(m_device, &m_block, sizeof m_block) != MMSYSERR_NOERROR) {
        stop();
        return false;
    }
    // A looped sound is not waited for even without Async, since the caller would hang in this
    // loop.
    if ((flags & PlayFlag::Async) == 0 && (flags & PlayFlag::Loop) == 0)
        while (isPlaying())
            ::Sleep(syncPollMs);
    return true;
}

void Win32AudioOutput::stop()
{
    // The reset must come first: it hands the block back from the driver, and a block still queued
    // cannot be unprepared.
    if (m_device == nullptr)
        return;
    ::waveOutReset(m_device);
    ::waveOutUnprepareHeader(m_device, &m_block, sizeof m_block);
    ::waveOutClose(m_device);
    m_device = nullptr;
    m_block = {};
}

bool Win32AudioOutput::isPlaying() const
{
    return m_device != nullptr && (m_block.dwFlags & WHDR_DONE) == 0;
}

} // namespace kelvaro
