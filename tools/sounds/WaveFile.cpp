/*
 * Turns a floating-point signal into 8-bit samples at a target loudness, wraps such samples in a
 * RIFF/WAVE container, and measures their level. toSamples searches for a gain using the same
 * limiter that quantise applies, so the loudness it aims for already includes the limiting.
 * encodeWave and the two meters work on the finished bytes.
 */
#include "WaveFile.h"
#include "bytes/LittleEndian.h"

#include <cmath>
#include <stdexcept>

namespace kelvaro::sounds {

namespace {
constexpr double FullScale = 127.0;
constexpr double Ln10 = 2.30258509299404568402;
constexpr int GainSearchSteps = 60;
constexpr std::uint16_t PcmFormat = 1;

// Leaves values up to the knee alone and bends the rest towards the ceiling. Dividing by room
// inside tanhOf and multiplying by it outside gives a slope of 1 at the knee, so the curve joins
// without a corner.
double limit(double x)
{
    const double magnitude = std::fabs(x);
    if (magnitude <= LimiterKnee)
        return x;
    const double room = LimiterCeiling - LimiterKnee;
    const double bent = LimiterKnee + room * tanhOf((magnitude - LimiterKnee) / room);
    return x < 0 ? -bent : bent;
}

std::uint8_t quantise(double x)
{
    // Rounds to the nearest step around the silent level 128: a limited value of 0.25 gives 31.75,
    // rounds to 32 and is stored as 160.
    const double level = 128.0 + std::floor(limit(x) * FullScale + 0.5);
    return static_cast<std::uint8_t>(level);
}

double meanSquare(const Signal& signal, double gain)
{
    double sum = 0;
    for (double x : signal) {
        const double y = limit(gain * x);
        sum += y * y;
    }
    return sum / static_cast<double>(signal.size());
}

void put16(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    littleEndian::append16(out, static_cast<std::uint16_t>(value));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    littleEndian::append32(out, value);
}

// The array of five is four letters plus the terminator, which is not written; a tag of another
// length does not compile.
void putTag(std::vector<std::uint8_t>& out, const char (&tag)[5])
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(tag[i]));
}
} // namespace

std::vector<std::uint8_t> toSamples(const Signal& signal)
{
    if (signal.empty())
        throw std::invalid_argument("empty signal");
    // Samples are whole steps of 1/127; the target is in those units too.
    const double target = expOf(TargetRmsDb / 20.0 * Ln10) * 128.0 / FullScale;
    // Compared with mean squares directly, which spares a square root on each step.
    const double targetSquare = target * target;
    // The limited RMS grows with the gain, so bisect for the gain that meets it.
    double low = 0;
    double high = 1;
    // Doubles until high is loud enough to bound the search. An all-zero signal never gets there
    // and throws once high reaches 2^20 = 1048576.
    while (meanSquare(signal, high) < targetSquare) {
        high *= 2;
        if (high > 1e6)
            throw std::runtime_error("the signal cannot reach the target loudness");
    }
    // Each pass keeps low below the target and high at or above it, so high is the gain used
    // afterwards.
    for (int i = 0; i < GainSearchSteps; ++i) {
        const double middle = 0.5 * (low + high);
        (meanSquare(signal, middle) < targetSquare ? low : high) = middle;
    }
    std::vector<std::uint8_t> samples;
    samples.reserve(signal.size());
    for (double x : signal)
        samples.push_back(quantise(high * x));
    return samples;
}

std::vector<std::uint8_t> encodeWave(const WaveLayout& layout, const std::vector<std::uint8_t>& samples)
{
    if (samples.size() != layout.sampleCount)
        throw std::invalid_argument("sample count does not match the layout");
    constexpr std::uint16_t Channels = 1;
    constexpr std::uint16_t BitsPerSample = 8;
    constexpr std::uint16_t BlockAlign = Channels * BitsPerSample / 8;
    const std::uint32_t formatLength = layout.longFormatChunk ? 18 : 16;
    const std::uint32_t dataLength = static_cast<std::uint32_t>(samples.size());
    const std::uint32_t pad = dataLength % 2;
    // Counts everything after the first 8 bytes. With 1001 samples, a short format chunk and no
    // fact chunk it is 4 + 24 + 8 + 1001 + 1 = 1038.
    const std::uint32_t riffLength
        = 4 + (8 + formatLength) + (layout.factChunk ? 12 : 0) + (8 + dataLength + pad);

    std::vector<std::uint8_t> out;
    out.reserve(8 + riffLength);
    putTag(out, "RIFF");
    put32(out, riffLength);
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    put32(out, formatLength);
    put16(out, PcmFormat);
    put16(out, Channels);
    put32(out, layout.sampleRate);
    put32(out, layout.sampleRate * BlockAlign);
    put16(out, BlockAlign);
    put16(out, BitsPerSample);
    if (layout.longFormatChunk)
        put16(out, 0);
    if (layout.factChunk) {
        putTag(out, "fact");
        put32(out, 4);
        // The fact chunk holds a sample count, which equals the byte count for 8-bit mono.
        put32(out, dataLength);
    }
    putTag(out, "data");
    put32(out, dataLength);
    for (auto sample : samples)
        out.push_back(sample);
    // Chunks are aligned to even sizes; the pad byte counts in the RIFF length but not in the data
    // length.
    if (pad != 0)
        out.push_back(0);
    return out;
}

double rmsDb(const std::vector<std::uint8_t>& samples)
{
    double sum = 0;
    for (auto s : samples) {
        const double x = (static_cast<double>(s) - 128.0) / 128.0;
        sum += x * x;
    }
    // A factor of 10 rather than 20, because the mean square is not rooted. Samples that are all
    // 128 give minus infinity.
    return 10.0 * std::log10(sum / static_cast<double>(samples.size()));
}

// Relative to 128, so a sample of 0 reads 0 dB while 255 reads about -0.07 dB.
double peakDb(const std::vector<std::uint8_t>& samples)
{
    double peak = 0;
    for (auto s : samples)
        peak = std::fmax(peak, std::fabs(static_cast<double>(s) - 128.0) / 128.0);
    return 20.0 * std::log10(peak);
}

} // namespace kelvaro::sounds
