/*
 * Conversion runs in three stages: convertPcm turns the source bytes into floats, steps through
 * the target's frames while mixing between neighbouring source frames, and packs each result into
 * the target's sample type. Floats with full scale at 1 are the common ground, so decode and
 * encode need to know only one format each. Nothing is kept between calls, so a sound must be
 * passed whole; a piece converted alone would hold its own last frame at the seam.
 */
#include "platform/qt/PcmConversion.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kelvaro {

namespace {
constexpr float uint8Centre = 128.0F;
constexpr float int16Scale = 32768.0F;
constexpr double int32Scale = 2147483648.0;

// The copy through memcpy reads a T from a byte address that need not be aligned for it, which a
// cast pointer could not do lawfully.
template <typename T> T load(const std::uint8_t* at)
{
    T value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

template <typename T> void store(std::uint8_t* at, T value)
{
    std::memcpy(at, &value, sizeof value);
}

// Unsigned 8-bit samples rest at 128, so 0 becomes -1, 128 becomes 0 and 255 becomes about 0.992.
float decode(const std::uint8_t* at, SampleKind kind)
{
    switch (kind) {
    case SampleKind::UInt8:
        return (static_cast<float>(*at) - uint8Centre) / uint8Centre;
    case SampleKind::Int16:
        return static_cast<float>(load<std::int16_t>(at)) / int16Scale;
    case SampleKind::Int32:
        return static_cast<float>(static_cast<double>(load<std::int32_t>(at)) / int32Scale);
    case SampleKind::Float:
        return load<float>(at);
    }
    return 0.0F;
}

void encode(std::uint8_t* at, SampleKind kind, float value)
{
    // Float input is not limited by decode, so values beyond full scale are cut here before they
    // are scaled.
    const float clamped = std::clamp(value, -1.0F, 1.0F);
    switch (kind) {
    case SampleKind::UInt8:
        *at = static_cast<std::uint8_t>(
            std::clamp(std::lround(clamped * uint8Centre + uint8Centre), 0L, 255L));
        return;
    case SampleKind::Int16:
        // The second clamp matters at the top: 1.0 scales to 32768, one more than the type holds,
        // and is stored as 32767.
        store(at, static_cast<std::int16_t>(std::clamp(std::lround(clamped * int16Scale), -32768L, 32767L)));
        return;
    case SampleKind::Int32:
        store(at,
            static_cast<std::int32_t>(std::clamp(
                std::llround(static_cast<double>(clamped) * int32Scale), -2147483648LL, 2147483647LL)));
        return;
    case SampleKind::Float:
        store(at, clamped);
        return;
    }
}

// One channel of one frame of the source, as the target's channel c hears it.
float sourceSample(
    const std::vector<float>& frames, std::size_t frame, int channels, int c, int targetChannels)
{
    const std::size_t base = frame * static_cast<std::size_t>(channels);
    if (targetChannels == 1 && channels > 1) {
        float sum = 0.0F;
        for (int k = 0; k < channels; ++k)
            sum += frames[base + static_cast<std::size_t>(k)];
        return sum / static_cast<float>(channels);
    }
    // The remainder repeats source channels: mono feeds every target channel, and stereo into four
    // gives 0, 1, 0, 1. With fewer target channels, but more than one, the surplus source channels
    // are not heard.
    return frames[base + static_cast<std::size_t>(c % channels)];
}
} // namespace

std::size_t bytesPerSample(SampleKind kind)
{
    switch (kind) {
    case SampleKind::UInt8:
        return 1;
    case SampleKind::Int16:
        return 2;
    case SampleKind::Int32:
    case SampleKind::Float:
        return 4;
    }
    return 1;
}

std::size_t bytesPerFrame(const PcmFormat& format)
{
    return bytesPerSample(format.kind) * static_cast<std::size_t>(std::max(format.channels, 0));
}

std::vector<std::uint8_t> convertPcm(
    std::span<const std::uint8_t> samples, const PcmFormat& from, const PcmFormat& to)
{
    if (from.sampleRate <= 0 || from.channels <= 0 || to.sampleRate <= 0 || to.channels <= 0)
        return {};
    const std::size_t inFrameBytes = bytesPerFrame(from);
    const std::size_t inFrames = samples.size() / inFrameBytes;
    // Equal formats skip the float stage, which would lose the low bits of 32-bit samples.
    if (from == to)
        return { samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(inFrames * inFrameBytes) };
    if (inFrames == 0)
        return {};

    std::vector<float> decoded(inFrames * static_cast<std::size_t>(from.channels));
    const std::size_t inSampleBytes = bytesPerSample(from.kind);
    for (std::size_t i = 0; i < decoded.size(); ++i)
        decoded[i] = decode(samples.data() + i * inSampleBytes, from.kind);

    // Rounded to the nearest frame, so that the sound keeps its length as closely as the target rate allows.
    const auto rateFrom = static_cast<std::uint64_t>(from.sampleRate);
    // Three frames from 22050 to 44100 give (132300 + 11025) / 22050 = 6. A very short sound can
    // round down to no frames at all.
    const auto outFrames = static_cast<std::size_t>(
        (static_cast<std::uint64_t>(inFrames) * static_cast<std::uint64_t>(to.sampleRate) + rateFrom / 2)
        / rateFrom);
    const std::size_t outSampleBytes = bytesPerSample(to.kind);
    std::vector<std::uint8_t> out(outFrames * bytesPerFrame(to));
    const double step = static_cast<double>(from.sampleRate) / static_cast<double>(to.sampleRate);
    std::uint8_t* write = out.data();
    for (std::size_t j = 0; j < outFrames; ++j) {
        const double position = static_cast<double>(j) * step;
        // With a step of 0.5, frame 1 lies at 0.5, halfway between source frames 0 and 1. Past the
        // last source frame both indexes stop there, so that frame is held and the weight has no
        // effect.
        const auto left = std::min(static_cast<std::size_t>(position), inFrames - 1);
        const std::size_t right = std::min(left + 1, inFrames - 1);
        const auto weight = static_cast<float>(position - static_cast<double>(left));
        for (int c = 0; c < to.channels; ++c) {
            const float a = sourceSample(decoded, left, from.channels, c, to.channels);
            const float b = sourceSample(decoded, right, from.channels, c, to.channels);
            encode(write, to.kind, a + (b - a) * weight);
            write += outSampleBytes;
        }
    }
    return out;
}

} // namespace kelvaro
