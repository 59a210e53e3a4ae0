#pragma once

// Turning a synthesised signal into an 8-bit RIFF WAVE file image.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Synth.h"

namespace kelvaro::sounds {

struct WaveLayout {
    std::uint32_t sampleRate = 0;
    // The number of samples (and of data bytes: mono, 8 bits).
    std::size_t sampleCount = 0;
    // An 18-byte format chunk (with an extra-size field of 0) instead of 16 bytes.
    bool longFormatChunk = false;
    // A "fact" chunk with the sample count before the data.
    bool factChunk = false;
};

// The loudness every sound is brought to: the RMS of the samples relative to
// full scale, in dB.
inline constexpr double TargetRmsDb = -17.0;
// Peaks above this fraction of full scale are bent down smoothly, so no sample
// reaches 0 or 255.
inline constexpr double LimiterKnee = 0.70;
inline constexpr double LimiterCeiling = 0.94;

// Scales the signal so that, after the soft limiter, its RMS is TargetRmsDb,
// and quantises it to unsigned 8-bit samples centred on 128.
std::vector<std::uint8_t> toSamples(const Signal& signal);

// A complete RIFF WAVE image: "RIFF" size "WAVE", "fmt ", optionally "fact",
// "data", and a pad byte after odd-sized data.
std::vector<std::uint8_t> encodeWave(const WaveLayout& layout, const std::vector<std::uint8_t>& samples);

// The RMS and peak of 8-bit samples relative to full scale (128 steps), in dB.
double rmsDb(const std::vector<std::uint8_t>& samples);
double peakDb(const std::vector<std::uint8_t>& samples);

} // namespace kelvaro::sounds
