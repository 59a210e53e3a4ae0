// The RIFF WAVE reader: what it accepts, what it passes over, and every kind of
// damage it must refuse without reading outside the image.
#include <gtest/gtest.h>

#include "WaveImage.h"
#include "sound/RiffWave.h"

namespace kelvaro {
namespace {

using namespace kelvaro::test;

// Nine bytes, an odd length on purpose: the data chunk then needs a pad byte, which the padding
// tests rely on.
const Bytes Samples = { 128, 140, 150, 140, 128, 116, 106, 116, 128 };

// The smallest complete image: a format chunk followed by a data chunk, with nothing between or
// after them.
Bytes withFormat(const FormatFields& f, const Bytes& data = Samples)
{
    return riff({ chunk("fmt ", formatBody(f)), chunk("data", data) });
}

TEST(RiffWave, ReadsAShortFormatChunk)
{
    FormatFields f;
    f.sampleRate = 11025;
    const Bytes image = withFormat(f);
    const auto wave = parseRiffWave(image);
    EXPECT_EQ(wave.formatChunkLength, 16u);
    EXPECT_EQ(wave.format.channels, 1);
    EXPECT_EQ(wave.format.sampleRate, 11025u);
    EXPECT_EQ(wave.format.bitsPerSample, 8);
    EXPECT_EQ(wave.format.byteRate, 11025u);
    EXPECT_EQ(wave.format.blockAlign, 1);
    ASSERT_EQ(wave.data.size(), Samples.size());
    EXPECT_TRUE(std::equal(wave.data.begin(), wave.data.end(), Samples.begin()));
    // The samples start at 44: 12 bytes of RIFF header, 8 of chunk header, 16 of format and 8 of
    // data header. As the result points into the image, the image must outlive it.
    EXPECT_EQ(wave.data.data(), image.data() + 12 + 8 + 16 + 8) << "the data are a view into the image";
    EXPECT_FALSE(wave.factSampleCount.has_value());
}

// The 16 basic bytes are followed by a two-byte extra size and then that many extra bytes, hence
// 18 for none and 20 for two.
TEST(RiffWave, ReadsALongFormatChunkAndAFactChunk)
{
    struct Case {
        const char* what;
        std::uint16_t extraSize;
        Bytes extra;
        std::uint32_t expectedLength;
    };
    const Case cases[] = {
        { "extra size 0", 0, {}, 18 },
        { "extra size 2 with its bytes", 2, { 7, 7 }, 20 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FormatFields f;
        f.extraSize = c.extraSize;
        f.extra = c.extra;
        Bytes fact;
        put32(fact, 9);
        const Bytes image
            = riff({ chunk("fmt ", formatBody(f)), chunk("fact", fact), chunk("data", Samples) });
        const auto wave = parseRiffWave(image);
        EXPECT_EQ(wave.formatChunkLength, c.expectedLength);
        EXPECT_EQ(wave.factSampleCount, 9u);
        EXPECT_EQ(wave.data.size(), Samples.size());
    }
}

// The three unneeded chunks have odd lengths (7, 1 and 3), before, between and after the needed
// ones. A reader that missed a pad byte would look for the next chunk header one byte too early.
TEST(RiffWave, PassesOverChunksItDoesNotNeedAndTheirPadBytes)
{
    const Bytes odd = { 'I', 'N', 'F', 'O', 'a', 'b', 'c' };
    const Bytes image = riff({ chunk("LIST", odd), chunk("fmt ", formatBody({})), chunk("junk", { 1 }),
        chunk("data", Samples), chunk("cue ", { 1, 2, 3 }) });
    const auto wave = parseRiffWave(image);
    ASSERT_EQ(wave.data.size(), Samples.size());
    // The second sample shows that the view starts at the right byte, which the size alone would
    // not.
    EXPECT_EQ(wave.data[1], 140);
}

TEST(RiffWave, AcceptsAMissingPadByteAfterTheLastChunkAndIgnoresBytesAfterTheForm)
{
    Bytes unpadded = riff({ chunk("fmt ", formatBody({})), chunk("data", Samples, false) });
    EXPECT_EQ(parseRiffWave(unpadded).data.size(), Samples.size());
    Bytes trailing = riff({ chunk("fmt ", formatBody({})), chunk("data", Samples) });
    // These bytes look like a chunk with a huge size. They lie beyond the RIFF size, so they must
    // not be parsed; if they were, the size would be refused.
    trailing.insert(trailing.end(), { 'j', 'u', 'n', 'k', 0xFF, 0xFF, 0xFF, 0xFF });
    EXPECT_EQ(parseRiffWave(trailing).data.size(), Samples.size());
}

TEST(RiffWave, ReadsOtherPcmLayouts)
{
    FormatFields stereo16;
    stereo16.channels = 2;
    stereo16.bitsPerSample = 16;
    stereo16.sampleRate = 44100;
    // Only the format is looked at here: the image is a temporary, and the view of its data does
    // not outlast this statement. Two channels of two bytes give a block of 4, and 44100 * 4 =
    // 176400.
    const auto wave = parseRiffWave(withFormat(stereo16, Bytes(16, 0)));
    EXPECT_EQ(wave.format.blockAlign, 4);
    EXPECT_EQ(wave.format.byteRate, 176400u);
}

// Bytes times 1000000 over the byte rate, with a fraction rounded up: 2577 bytes at 8000 come out
// even at 322125, while 15041 at 11025 do not. No data gives 0, not an error.
TEST(RiffWave, DurationIsTheDataBytesOverTheByteRate)
{
    struct Case {
        std::uint32_t rate;
        std::size_t bytes;
        std::uint64_t micros;
    };
    const Case cases[] = {
        { 8000, 8000, 1000000 },
        { 8000, 2577, 322125 },
        { 11025, 15041, 1364264 }, // 1364263.04..., rounded up
        { 16000, 28714, 1794625 },
        { 8000, 0, 0 },
    };
    for (const auto& c : cases) {
        const auto wave = parseRiffWave(simpleWave(c.rate, c.bytes));
        EXPECT_EQ(wave.durationMicroseconds(), c.micros) << c.rate << " Hz, " << c.bytes << " bytes";
    }
}

// One broken image, with a label for the trace and a piece of text that the refusal must contain,
// so that an image refused for another reason is noticed.
struct Damage {
    const char* what;
    Bytes image;
    const char* messagePart;
};

// Each image is meant to break a single rule, so fields that depend on the broken one are set to
// fit where needed. A last argument to riff or chunk overrides the size written in the header,
// while the bytes stay as they are.
std::vector<Damage> damagedImages()
{
    const Bytes good = withFormat({});
    std::vector<Damage> d;
    d.push_back({ "empty", {}, "shorter than a RIFF header" });
    // Ten bytes stop short of the 12 that the RIFF header takes.
    d.push_back({ "cut inside the header", Bytes(good.begin(), good.begin() + 10), "shorter" });
    Bytes notRiff = good;
    notRiff[0] = 'X';
    d.push_back({ "not RIFF", notRiff, "no RIFF header" });
    Bytes notWave = good;
    notWave[8] = 'A';
    d.push_back({ "not WAVE", notWave, "not WAVE" });
    d.push_back({ "truncated inside the data", Bytes(good.begin(), good.end() - 4), "runs past the end" });
    d.push_back({ "RIFF size larger than the image",
        riff({ chunk("fmt ", formatBody({})), chunk("data", Samples) }, 5000), "RIFF size runs past" });
    // A size of 2 cannot even cover the four letters of WAVE, which the RIFF size counts.
    d.push_back({ "RIFF size too small", riff({ chunk("fmt ", formatBody({})), chunk("data", Samples) }, 2),
        "too small" });
    // The sum covers WAVE, the whole format chunk, the data header and four of the nine samples.
    // The image holds all the bytes, but the chunk must end within the form.
    d.push_back({ "RIFF size cuts the data off",
        riff({ chunk("fmt ", formatBody({})), chunk("data", Samples) }, 4 + 24 + 8 + 4),
        "runs past the end" });
    // The samples start at 44, and 44 + 0xFFFFFFF0 wraps round to 28 in 32 bits, so an end
    // computed that way would seem to lie inside the image.
    d.push_back({ "data size lies",
        riff({ chunk("fmt ", formatBody({})), chunk("data", Samples, true, 0xFFFFFFF0u) }),
        "\"data\" runs past" });
    // A chunk that is merely passed over has its size checked as well.
    d.push_back({ "unknown chunk's size lies",
        riff({ chunk("fmt ", formatBody({})), chunk("LIST", { 1, 2 }, true, 0x7FFFFFFFu),
            chunk("data", Samples) }),
        "\"LIST\" runs past" });
    Bytes cutHeader = riff({ chunk("fmt ", formatBody({})), chunk("data", Samples) });
    cutHeader.insert(cutHeader.end(), { 'a', 'b', 'c', 'd' });
    // Byte 4 is the low byte of the little-endian RIFF size. Raising it from 46 to 50 takes the
    // four added bytes into the form; left outside, they would be ignored.
    cutHeader[4] += 4;
    d.push_back({ "a chunk header cut off", cutHeader, "chunk header is cut off" });
    d.push_back({ "no format chunk", riff({ chunk("data", Samples) }), "before the format" });
    d.push_back({ "no data chunk", riff({ chunk("fmt ", formatBody({})) }), "no data chunk" });
    // Both chunks are missing here, and the format is the one reported.
    d.push_back({ "nothing but the form", riff({}), "no format chunk" });
    d.push_back({ "two format chunks",
        riff({ chunk("fmt ", formatBody({})), chunk("fmt ", formatBody({})), chunk("data", Samples) }),
        "second format" });
    d.push_back({ "two data chunks",
        riff({ chunk("fmt ", formatBody({})), chunk("data", Samples), chunk("data", Samples) }),
        "second data" });
    Bytes shortFormat = formatBody({});
    shortFormat.resize(14);
    d.push_back({ "format chunk of 14 bytes", riff({ chunk("fmt ", shortFormat), chunk("data", Samples) }),
        "too short" });
    // With 17 bytes there is one left after the basic 16, half of the two-byte extra size.
    Bytes oddFormat = formatBody({});
    oddFormat.push_back(0);
    d.push_back({ "format chunk of 17 bytes", riff({ chunk("fmt ", oddFormat), chunk("data", Samples) }),
        "length of 17" });
    // The extra size promises 40 bytes, but none are supplied.
    FormatFields extraLies;
    extraLies.extraSize = 40;
    d.push_back({ "extra size lies", withFormat(extraLies), "extra data" });
    FormatFields zeroRate;
    zeroRate.byteRate = 0;
    d.push_back({ "zero byte rate", withFormat(zeroRate), "byte rate of 0" });
    FormatFields wrongRate;
    wrongRate.byteRate = 8001;
    d.push_back({ "byte rate that does not match", withFormat(wrongRate), "does not match" });
    FormatFields zeroChannels;
    zeroChannels.channels = 0;
    d.push_back({ "no channels", withFormat(zeroChannels), "0 channels" });
    FormatFields zeroSampleRate;
    zeroSampleRate.sampleRate = 0;
    // A nonzero byte rate keeps this image apart from the zero byte rate case, so that the sample
    // rate is what gets reported.
    zeroSampleRate.byteRate = 1;
    d.push_back({ "zero sample rate", withFormat(zeroSampleRate), "sample rate of 0" });
    FormatFields oddBits;
    oddBits.bitsPerSample = 12;
    // Twelve bits take up two bytes, so the block align fits and the sample size is left as the
    // fault.
    oddBits.blockAlign = 2;
    d.push_back({ "12 bits per sample", withFormat(oddBits), "12 bits" });
    FormatFields wrongAlign;
    wrongAlign.blockAlign = 3;
    wrongAlign.byteRate = 24000;
    d.push_back({ "block align that does not match", withFormat(wrongAlign), "block align of 3" });
    FormatFields notPcm;
    notPcm.formatTag = 2;
    d.push_back({ "not PCM", withFormat(notPcm), "not PCM" });
    Bytes shortFact = { 1, 2 };
    d.push_back({ "fact chunk too short",
        riff({ chunk("fmt ", formatBody({})), chunk("fact", shortFact), chunk("data", Samples) }),
        "fact chunk is too short" });
    return d;
}

TEST(RiffWave, RefusesEveryKindOfDamageWithAClearMessage)
{
    for (const auto& damage : damagedImages()) {
        SCOPED_TRACE(damage.what);
        // An exact-size copy, so that the address sanitizer sees any read past it.
        const std::vector<std::uint8_t> image(damage.image.begin(), damage.image.end());
        try {
            parseRiffWave(image);
            // Reached only if the parser did not throw. An exception of another type is not caught
            // below and fails the test.
            ADD_FAILURE() << "accepted";
        } catch (const EInvalidWave& e) {
            const std::string message = e.what();
            // Searching backwards from position 0 can match only there, so this tests that the
            // message starts with the prefix.
            EXPECT_EQ(message.rfind("Damaged WAVE image: ", 0), 0u) << message;
            EXPECT_NE(message.find(damage.messagePart), std::string::npos) << message;
        }
    }
}

// Cuts a valid image of 68 bytes at every shorter length, 0 to 67. Even the last cut, which loses
// just the pad byte, must be refused, because the RIFF size still counts that byte.
TEST(RiffWave, RefusesEveryPrefixOfAValidImageWithoutReadingPastIt)
{
    Bytes fact;
    put32(fact, 9);
    FormatFields f;
    f.extraSize = 0;
    const Bytes good = riff({ chunk("fmt ", formatBody(f)), chunk("fact", fact), chunk("data", Samples) });
    for (std::size_t n = 0; n < good.size(); ++n) {
        // A vector of exactly n bytes, so that a read past the cut leaves the allocation instead
        // of landing in the rest of the valid image.
        const std::vector<std::uint8_t> prefix(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n));
        EXPECT_THROW(parseRiffWave(prefix), EInvalidWave) << n << " bytes";
    }
    // The whole image must pass, or the refusals above would prove nothing about the cuts.
    EXPECT_NO_THROW(parseRiffWave(good));
}

} // namespace
} // namespace kelvaro
