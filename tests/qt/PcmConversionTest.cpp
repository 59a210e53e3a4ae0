// Sample conversion for devices that do not take the sounds' own 8-bit format.

#include "platform/qt/PcmConversion.h"

#include <cstring>
#include <gtest/gtest.h>

using namespace kelvaro;

namespace {

// Copies the bytes instead of casting the pointer, so neither alignment nor aliasing rules are
// broken. The integer division ignores trailing bytes too few for a whole T, so a check on the
// values alone would not notice them.
template <typename T> std::vector<T> as(const std::vector<std::uint8_t>& bytes)
{
    std::vector<T> values(bytes.size() / sizeof(T));
    std::memcpy(values.data(), bytes.data(), values.size() * sizeof(T));
    return values;
}

template <typename T> std::vector<std::uint8_t> bytesOf(const std::vector<T>& values)
{
    std::vector<std::uint8_t> bytes(values.size() * sizeof(T));
    std::memcpy(bytes.data(), values.data(), bytes.size());
    return bytes;
}

constexpr PcmFormat mono8(int rate)
{
    return { rate, 1, SampleKind::UInt8 };
}

} // namespace

TEST(PcmConversion, SameFormatCopiesTheSamplesAndDropsAPartialFrame)
{
    const std::vector<std::uint8_t> samples { 1, 2, 3, 4, 5 };
    EXPECT_EQ(convertPcm(samples, mono8(8000), mono8(8000)), samples);
    // A frame here is 2 channels of 2 bytes, so 5 bytes hold one whole frame and the fifth byte is
    // dropped. In mono 8-bit a frame is one byte and nothing is lost.
    const PcmFormat stereo16 { 8000, 2, SampleKind::Int16 };
    EXPECT_EQ(convertPcm(samples, stereo16, stereo16), (std::vector<std::uint8_t> { 1, 2, 3, 4 }));
}

TEST(PcmConversion, EightBitSamplesMapOntoEveryWiderType)
{
    // Unsigned 8-bit silence is 128, so a sample s becomes (s - 128) * 256 in 16 bits: 64 gives
    // -16384 and 255 gives 32512, not 32767.
    const std::vector<std::uint8_t> samples { 0, 64, 128, 192, 255 };
    EXPECT_EQ(as<std::int16_t>(convertPcm(samples, mono8(8000), { 8000, 1, SampleKind::Int16 })),
        (std::vector<std::int16_t> { -32768, -16384, 0, 16384, 32512 }));
    // Exact float comparison works because each expected value is a multiple of 1/128, which a
    // float holds without rounding.
    EXPECT_EQ(as<float>(convertPcm(samples, mono8(8000), { 8000, 1, SampleKind::Float })),
        (std::vector<float> { -1.0F, -0.5F, 0.0F, 0.5F, 127.0F / 128.0F }));
    const auto wide = as<std::int32_t>(convertPcm(samples, mono8(8000), { 8000, 1, SampleKind::Int32 }));
    // Must be an ASSERT: it ends the test before the indexing below could read past a short
    // result.
    ASSERT_EQ(wide.size(), 5U);
    // The lowest int is written as a subtraction because 2147483648 does not fit a 32-bit int
    // literal.
    EXPECT_EQ(wide[0], -2147483647 - 1);
    EXPECT_EQ(wide[2], 0);
    EXPECT_EQ(wide[3], 1073741824);
}

TEST(PcmConversion, WiderTypesComeBackToEightBitsAndClampOutOfRangeValues)
{
    // Full scale 1.0 would land on 128 + 128 = 256, one above the 8-bit range, so it has to clamp
    // to 255 just as 3.0 does.
    const std::vector<float> floats { -2.0F, -1.0F, 0.0F, 0.5F, 1.0F, 3.0F };
    EXPECT_EQ(convertPcm(bytesOf(floats), { 8000, 1, SampleKind::Float }, mono8(8000)),
        (std::vector<std::uint8_t> { 0, 0, 128, 192, 255, 255 }));
    const std::vector<std::int16_t> shorts { -32768, 0, 32767 };
    EXPECT_EQ(convertPcm(bytesOf(shorts), { 8000, 1, SampleKind::Int16 }, mono8(8000)),
        (std::vector<std::uint8_t> { 0, 128, 255 }));
}

TEST(PcmConversion, MonoIsCopiedToEveryChannelAndChannelsAreAveragedToMono)
{
    const std::vector<std::uint8_t> mono { 0, 128, 255 };
    EXPECT_EQ(as<std::int16_t>(convertPcm(mono, mono8(8000), { 8000, 2, SampleKind::Int16 })),
        (std::vector<std::int16_t> { -32768, -32768, 0, 0, 32512, 32512 }));
    // Interleaved left and right: the frames (-16384, 16384) and (32000, 0) average to 0 and
    // 16000.
    const std::vector<std::int16_t> stereo { -16384, 16384, 32000, 0 };
    EXPECT_EQ(as<std::int16_t>(convertPcm(
                  bytesOf(stereo), { 8000, 2, SampleKind::Int16 }, { 8000, 1, SampleKind::Int16 })),
        (std::vector<std::int16_t> { 0, 16000 }));
}

struct RateCase {
    int from;
    int to;
    std::size_t inFrames;
    std::size_t outFrames;
};

class PcmRate : public testing::TestWithParam<RateCase> { };

TEST_P(PcmRate, LengthFollowsTheRatioRoundedToTheNearestFrame)
{
    const RateCase c = GetParam();
    std::vector<std::uint8_t> ramp(c.inFrames);
    for (std::size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = static_cast<std::uint8_t>(i % 256);
    const auto out = convertPcm(ramp, mono8(c.from), mono8(c.to));
    // EXPECT lets the test go on after a wrong length, hence the check for an empty result before
    // front() is called.
    EXPECT_EQ(out.size(), c.outFrames);
    // The first sample stays where it was; the sound starts on time.
    if (!out.empty()) {
        EXPECT_EQ(out.front(), ramp.front());
    }
}

// Expected lengths are inFrames * to / from, rounded: 2577 * 44100 / 8000 = 14205.7 gives 14206, 5
// frames from 48000 to 8000 give 0.83 and so 1, and the tie 1.5 goes up to 2.
INSTANTIATE_TEST_SUITE_P(DeviceRates, PcmRate,
    testing::Values(RateCase { 8000, 16000, 100, 200 }, RateCase { 16000, 8000, 100, 50 },
        RateCase { 11025, 48000, 15041, 65485 }, RateCase { 8000, 44100, 2577, 14206 },
        RateCase { 8000, 8000, 7, 7 }, RateCase { 48000, 8000, 5, 1 }, RateCase { 16000, 8000, 3, 2 }));

TEST(PcmConversion, UpsamplingInterpolatesBetweenNeighboursAndHoldsTheLastSample)
{
    // Doubling the rate reads the source at 0, 0.5, 1, 1.5, 2 and 2.5. The last position has no
    // right neighbour, so 200 repeats.
    const std::vector<std::uint8_t> samples { 0, 100, 200 };
    EXPECT_EQ(convertPcm(samples, mono8(8000), mono8(16000)),
        (std::vector<std::uint8_t> { 0, 50, 100, 150, 200, 200 }));
    // Halving reads positions 0 and 2, so 100 is skipped and not blended in.
    EXPECT_EQ(convertPcm(samples, mono8(16000), mono8(8000)), (std::vector<std::uint8_t> { 0, 200 }));
}

TEST(PcmConversion, FormatsWithoutRateOrChannelsGiveNoSamples)
{
    const std::vector<std::uint8_t> samples { 1, 2, 3 };
    EXPECT_TRUE(convertPcm(samples, mono8(0), mono8(8000)).empty());
    EXPECT_TRUE(convertPcm(samples, mono8(8000), mono8(0)).empty());
    EXPECT_TRUE(convertPcm(samples, { 8000, 0, SampleKind::UInt8 }, mono8(8000)).empty());
    // Here both formats are valid and only the input is empty.
    EXPECT_TRUE(convertPcm({}, mono8(8000), { 48000, 2, SampleKind::Float }).empty());
}
