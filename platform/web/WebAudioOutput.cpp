/*
 * Plays a RIFF WAVE image by parsing it here and handing its raw samples to the page's script,
 * which holds the playing state. Input that cannot be parsed or has an unsupported format silences
 * the current sound and reports failure.
 */
#include "platform/web/WebAudioOutput.h"

#include "sound/RiffWave.h"

#include <emscripten.h>

// The samples argument is a byte index into HEAPU8, the view of the program's memory.
EM_JS(int, kelvaroPagePlay, (const void* samples, int bytes, int channels, int rate, int bits, int loop), {
    return Module.kelvaroPage.audio.play(HEAPU8, samples, bytes, channels, rate, bits, loop != 0) ? 1 : 0;
});
EM_JS(void, kelvaroPageStop, (), { Module.kelvaroPage.audio.stop(); });
EM_JS(int, kelvaroPagePlaying, (), { return Module.kelvaroPage.audio.playing() ? 1 : 0; });

namespace kelvaro {

namespace {
constexpr std::uint16_t bits8 = 8;
constexpr std::uint16_t bits16 = 16;
} // namespace

bool WebAudioOutput::play(std::span<const std::uint8_t> riffImage, std::uint16_t flags)
{
    // Tested before parsing, so a refused NoStop request leaves the current sound untouched even
    // if the new image is bad.
    if ((flags & PlayFlag::NoStop) != 0 && isPlaying())
        return false;
    RiffWave wave;
    try {
        wave = parseRiffWave(riffImage);
    } catch (const EInvalidWave&) {
        stop();
        return false;
    }
    const WaveFormat& f = wave.format;
    // Web Audio takes any rate from 8 to 96 kHz; the page converts 8- and 16-bit PCM.
    if ((f.bitsPerSample != bits8 && f.bitsPerSample != bits16) || f.channels == 0 || f.channels > 2) {
        stop();
        return false;
    }
    const bool loop = (flags & PlayFlag::Loop) != 0;
    // The script's answer decides the result, so true means that it accepted the sound.
    return kelvaroPagePlay(wave.data.data(), static_cast<int>(wave.data.size()), f.channels,
               static_cast<int>(f.sampleRate), f.bitsPerSample, loop ? 1 : 0)
        != 0;
}

void WebAudioOutput::stop()
{
    kelvaroPageStop();
}

bool WebAudioOutput::isPlaying() const
{
    return kelvaroPagePlaying() != 0;
}

} // namespace kelvaro
