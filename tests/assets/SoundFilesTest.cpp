// The five embedded sounds: their exact file layout, their loudness and their
// clean edges. The layout is read byte by byte here, independently of the
// program's own WAVE reader.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "resources/Resources.h"

namespace kelvaro {
namespace {

// Checks the embedded WAVE resources against a table of expected formats and sizes. The layout
// test works out from formatLength and factChunk where every chunk must lie and compares the
// header fields found there, rather than searching for chunks. The loudness and edge tests take
// their samples through samplesOf, which relies on that same layout and gives an empty span when a
// resource is too short, so both assert that it is not empty before using it. Samples are unsigned
// 8-bit values with 128 as silence.
struct ExpectedSound {
    std::string name;
    std::uint32_t sampleRate;
    std::uint32_t sampleBytes;
    std::uint32_t formatLength;
    bool factChunk;
};

// sampleBytes is also the sample count, as the sounds are 8-bit mono. It leaves out the pad byte,
// which CHAIN, CLICK and CRY need because their counts are odd.
const std::vector<ExpectedSound> Sounds = {
    { "CHAIN", 11025, 15041, 16, true },
    { "CLICK", 8000, 2577, 18, true },
    { "CRY", 8000, 14711, 16, false },
    { "FIRE", 8000, 19568, 16, true },
    { "MAGIC", 16000, 28714, 16, false },
};

// How far the loudest and the quietest sound may lie apart, in dB.
constexpr double LoudnessSpread = 3.0;
// How many steps from silence (128) the first and last samples may lie.
constexpr int EdgeTolerance = 3;

// Reads lowest byte first whatever the host's byte order or the alignment. Nothing checks the
// range: at + 3 must lie inside b.
std::uint32_t get32(std::span<const std::uint8_t> b, std::size_t at)
{
    // The top byte is widened to unsigned first, since it would otherwise be shifted as a signed
    // int, where 0x80 or more does not fit.
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}
std::uint16_t get16(std::span<const std::uint8_t> b, std::size_t at)
{
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}
std::string tag(std::span<const std::uint8_t> b, std::size_t at)
{
    return std::string(reinterpret_cast<const char*>(b.data() + at), 4);
}

// The data chunk's samples of a sound laid out as expected.
std::span<const std::uint8_t> samplesOf(const ExpectedSound& s)
{
    auto b = resourceBytes(s.name, "WAVE");
    // The RIFF header takes 12 bytes and the fmt chunk's tag and length 8; a fact chunk adds 8 +
    // 4. For CLICK the data chunk starts at 20 + 18 + 12 = 50 and its samples at 58.
    const std::size_t dataAt = 20 + s.formatLength + (s.factChunk ? 12 : 0);
    if (b.size() < dataAt + 8 + s.sampleBytes)
        return {};
    return b.subspan(dataAt + 8, s.sampleBytes);
}

// Level relative to full scale: 10 * log10 of the mean square is 20 * log10 of its root, so a
// steady swing of 64 steps gives about -6 dB. The samples must not be empty, as their count is the
// divisor.
double rmsDb(std::span<const std::uint8_t> samples)
{
    double sum = 0;
    for (auto v : samples) {
        const double x = (v - 128.0) / 128.0;
        sum += x * x;
    }
    return 10 * std::log10(sum / static_cast<double>(samples.size()));
}

TEST(SoundFiles, HaveExactlyTheRequiredLayout)
{
    for (const auto& s : Sounds) {
        SCOPED_TRACE(s.name);
        auto b = resourceBytes(s.name, "WAVE");
        const std::uint32_t pad = s.sampleBytes % 2;
        // CLICK, for example, comes to 12 + 8 + 18 + 12 + 8 + 2577 + 1 = 2636 bytes.
        const std::size_t total = 12 + 8 + s.formatLength + (s.factChunk ? 12 : 0) + 8 + s.sampleBytes + pad;
        // Has to stop the test on a mismatch, because the reads below index b unchecked.
        ASSERT_EQ(b.size(), total);
        EXPECT_EQ(tag(b, 0), "RIFF");
        EXPECT_EQ(get32(b, 4), total - 8) << "the RIFF size counts the pad byte";
        EXPECT_EQ(tag(b, 8), "WAVE");
        EXPECT_EQ(tag(b, 12), "fmt ");
        EXPECT_EQ(get32(b, 16), s.formatLength);
        EXPECT_EQ(get16(b, 20), 1) << "PCM";
        EXPECT_EQ(get16(b, 22), 1) << "mono";
        EXPECT_EQ(get32(b, 24), s.sampleRate);
        EXPECT_EQ(get32(b, 28), s.sampleRate) << "byte rate of 8-bit mono";
        EXPECT_EQ(get16(b, 32), 1) << "block align";
        EXPECT_EQ(get16(b, 34), 8) << "bits per sample";
        std::size_t at = 20 + s.formatLength;
        // The longer fmt chunk is the 16 bytes of PCM fields followed by a 16-bit length, at 20 +
        // 16 = 36.
        if (s.formatLength == 18) {
            EXPECT_EQ(get16(b, 36), 0) << "extra-size field";
        }
        if (s.factChunk) {
            EXPECT_EQ(tag(b, at), "fact");
            EXPECT_EQ(get32(b, at + 4), 4u);
            EXPECT_EQ(get32(b, at + 8), s.sampleBytes) << "the fact chunk holds the sample count";
            at += 12;
        }
        EXPECT_EQ(tag(b, at), "data");
        EXPECT_EQ(get32(b, at + 4), s.sampleBytes);
        if (pad != 0) {
            EXPECT_EQ(b[b.size() - 1], 0) << "pad byte";
        }
    }
}

TEST(SoundFiles, AreWithinThreeDecibelsOfEachOtherInLoudness)
{
    // No level can exceed 0 dB, as x stays within -1 and 1, so the first sound replaces this start
    // value or equals it.
    double quietest = 0;
    double loudest = -1000;
    for (const auto& s : Sounds) {
        auto samples = samplesOf(s);
        ASSERT_FALSE(samples.empty()) << s.name;
        const double level = rmsDb(samples);
        quietest = std::min(quietest, level);
        loudest = std::max(loudest, level);
        // Far too quiet is a fault even when all are equal.
        EXPECT_GT(level, -24.0) << s.name;
    }
    EXPECT_LE(loudest - quietest, LoudnessSpread);
}

TEST(SoundFiles, NeverClipAndBeginAndEndAtSilence)
{
    for (const auto& s : Sounds) {
        SCOPED_TRACE(s.name);
        auto samples = samplesOf(s);
        ASSERT_FALSE(samples.empty());
        // 0 and 255 are the ends of the 8-bit range; a sample on either is taken as clipped.
        for (std::size_t i = 0; i < samples.size(); ++i) {
            ASSERT_NE(samples[i], 0) << "at sample " << i;
            ASSERT_NE(samples[i], 255) << "at sample " << i;
        }
        EXPECT_LE(std::abs(samples.front() - 128), EdgeTolerance);
        EXPECT_LE(std::abs(samples.back() - 128), EdgeTolerance);
    }
}

} // namespace
} // namespace kelvaro
