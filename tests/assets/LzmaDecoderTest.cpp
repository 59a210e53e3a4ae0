// The LZMA decoder and the page's packed streams, against streams that xz
// wrote (tests/assets/lzma): every stream decodes to exactly its bytes, and a
// stream that is cut, corrupt or of another length is refused with an error.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "resources/LzmaDecoder.h"
#include "resources/PackedStream.h"
#include "services/Exceptions.h"

namespace kelvaro {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes fixture(const std::string& name)
{
    std::ifstream in(std::filesystem::path(KELVARO_LZMA_FIXTURES) / name, std::ios::binary);
    EXPECT_TRUE(in) << name;
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// What the text-*.lzma streams hold.
Bytes text()
{
    const std::string paragraph
        = "The dragon sleeps in the cage while the wizard counts the letters of a word. "
          "Every wrong letter brings the chain one link closer; every right one opens the "
          "lock a little. The dragon sleeps, the wizard counts, the rat waits: letters, "
          "letters, letters.\n";
    const std::string all = paragraph + paragraph + paragraph;
    return Bytes(all.begin(), all.end());
}

// What far-repeats.lzma holds: 4096 bytes that do not compress, twice, and a
// third time with one byte changed, so that its matches reach 4096 bytes back
// (the distances coded with direct bits) and repeat an earlier distance.
Bytes farRepeats()
{
    std::uint32_t x = 1;
    Bytes block;
    for (int i = 0; i < 4096; ++i) {
        x = x * 1103515245u + 12345u;
        block.push_back(static_cast<std::uint8_t>(x >> 24));
    }
    Bytes all = block;
    all.insert(all.end(), block.begin(), block.end());
    all.insert(all.end(), block.begin(), block.end());
    all[2 * 4096 + 2000] = 'X';
    return all;
}

Bytes decoded(const Bytes& stream, std::size_t size)
{
    Bytes out(size, 0xEE);
    LzmaDecoder::decode(stream, out);
    return out;
}

// The stream with its decoded size written in the header, as an encoder that
// knows the size may write it instead of ending in a marker.
Bytes withStatedSize(Bytes stream, std::uint64_t size)
{
    for (int i = 0; i < 8; ++i)
        stream[5 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(size >> (8 * i));
    return stream;
}

struct StreamCase {
    const char* file;
    Bytes (*expected)();
};

void PrintTo(const StreamCase& streamCase, std::ostream* out)
{
    *out << streamCase.file;
}

class LzmaStream : public testing::TestWithParam<StreamCase> { };

TEST_P(LzmaStream, DecodesToExactlyTheBytesThatWerePacked)
{
    const Bytes expected = GetParam().expected();
    EXPECT_EQ(decoded(fixture(GetParam().file), expected.size()), expected);
}

TEST_P(LzmaStream, DecodesAlikeWhenTheHeaderStatesTheSize)
{
    const Bytes expected = GetParam().expected();
    EXPECT_EQ(decoded(withStatedSize(fixture(GetParam().file), expected.size()), expected.size()), expected);
}

TEST_P(LzmaStream, ACutStreamIsRefusedWhereverItIsCut)
{
    const Bytes stream = fixture(GetParam().file);
    const std::size_t size = GetParam().expected().size();
    for (std::size_t keep = 0; keep < stream.size(); keep += 1 + keep / 8) {
        const Bytes cut(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(keep));
        EXPECT_THROW(decoded(cut, size), EReadError) << "cut to " << keep << " bytes";
    }
}

TEST_P(LzmaStream, AnotherLengthThanTheStreamsIsRefused)
{
    const Bytes stream = fixture(GetParam().file);
    const std::size_t size = GetParam().expected().size();
    EXPECT_THROW(decoded(stream, size - 1), EReadError);
    EXPECT_THROW(decoded(stream, size + 1), EReadError);
    EXPECT_THROW(decoded(withStatedSize(stream, size), size + 1), EReadError);
}

TEST(LzmaDecoder, AHeaderThatIsNotLzmasIsRefused)
{
    const Bytes good = fixture("text-default.lzma");
    const std::size_t size = text().size();
    struct Bad {
        std::size_t at;
        std::uint8_t value;
        const char* what;
    };
    const Bad cases[] = {
        { 0, 225, "a parameters byte past the last combination" },
        { 0, 13, "four literal context bits and one position bit" },
        { 13, 1, "a range coder that does not start with zero" },
    };
    for (const Bad& bad : cases) {
        Bytes stream = good;
        stream[bad.at] = bad.value;
        EXPECT_THROW(decoded(stream, size), EReadError) << bad.what;
    }
}

TEST_P(LzmaStream, AByteAfterTheEndIsRefused)
{
    const Bytes expected = GetParam().expected();
    for (const bool statedSize : { false, true }) {
        for (const std::uint8_t extra : { 0x00, 0xFF }) {
            Bytes stream = fixture(GetParam().file);
            if (statedSize)
                stream = withStatedSize(stream, expected.size());
            stream.push_back(extra);
            EXPECT_THROW(decoded(stream, expected.size()), EReadError)
                << "byte " << int { extra } << (statedSize ? ", size stated" : ", ends in a marker");
        }
    }
}

// The last byte carries the end of the final interval, which nothing after it
// could show to be wrong; only the range coder's end at zero does.
TEST_P(LzmaStream, AFlippedBitInTheLastByteIsRefused)
{
    const Bytes expected = GetParam().expected();
    for (unsigned bit = 0; bit < 8; ++bit) {
        Bytes stream = fixture(GetParam().file);
        stream.back() ^= static_cast<std::uint8_t>(1u << bit);
        EXPECT_THROW(decoded(stream, expected.size()), EReadError) << "bit " << bit;
    }
}

// Every single-bit flip after the dictionary size (which the decoder does not
// need: the whole buffer is its dictionary) either ends in an error or decodes
// to other bytes than were packed; a damaged stream never passes as the
// original. The format has no checksum, so a flip in the first bytes of the
// code, which carry the first literal's bits evenly, passes as another first
// byte; all others are refused. The sanitizer builds add that no flip reads or
// writes outside its buffers. The wide stream is flipped at every fifth byte
// only, to keep the test quick.
TEST_P(LzmaStream, EveryFlippedBitEndsInAnErrorOrOtherBytes)
{
    const Bytes good = fixture(GetParam().file);
    const Bytes expected = GetParam().expected();
    const std::size_t step = good.size() > 1000 ? 5 : 1;
    for (std::size_t at = 5; at < good.size(); at += step) {
        for (unsigned bit = 0; bit < 8; ++bit) {
            Bytes stream = good;
            stream[at] ^= static_cast<std::uint8_t>(1u << bit);
            Bytes out(expected.size(), 0xEE);
            try {
                LzmaDecoder::decode(stream, out);
            } catch (const EReadError&) {
                continue;
            }
            EXPECT_NE(out, expected) << "byte " << at << ", bit " << bit << " decodes to the original";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(FromXz, LzmaStream,
    testing::Values(StreamCase { "text-default.lzma", text }, StreamCase { "text-lc1-pb0.lzma", text },
        StreamCase { "text-lc2-lp2-pb4.lzma", text }, StreamCase { "far-repeats.lzma", farRepeats }),
    // Each case is named after its file: by default gtest names it by its
    // index and prints it by its bytes, which hold addresses, so ctest's name
    // for a case changed with every build.
    [](const testing::TestParamInfo<StreamCase>& info) {
        std::string name = info.param.file;
        name.resize(name.find('.'));
        std::replace(name.begin(), name.end(), '-', '_');
        return name;
    });

TEST(PackedStream, GoesToItsStretchOfTheImageAndNowhereElse)
{
    const Bytes expected = text();
    Bytes image(expected.size() + 20, 0xEE);
    const Bytes packed = fixture("text-lc1-pb0.lzma");
    const ImageStretch stretch[] = { { 12, expected.size() } };
    PackedStream { packed, stretch, false }.unpackInto(image);
    EXPECT_EQ(Bytes(image.begin() + 12, image.begin() + 12 + static_cast<std::ptrdiff_t>(expected.size())),
        expected);
    EXPECT_EQ(Bytes(image.begin(), image.begin() + 12), Bytes(12, 0xEE));
    EXPECT_EQ(Bytes(image.end() - 8, image.end()), Bytes(8, 0xEE));
}

TEST(PackedStream, ADeltaCodedStreamIsSummedBack)
{
    // text-lc1-pb0.lzma taken as a delta-coded stream: its bytes are the differences.
    const Bytes differences = text();
    Bytes image(differences.size());
    const ImageStretch stretch[] = { { 0, image.size() } };
    PackedStream { fixture("text-lc1-pb0.lzma"), stretch, true }.unpackInto(image);
    std::uint8_t sum = 0;
    for (std::size_t i = 0; i < image.size(); ++i) {
        sum = static_cast<std::uint8_t>(i == 0 ? differences[0] : sum + differences[i]);
        ASSERT_EQ(image[i], sum) << "byte " << i;
    }
}

// A unit check of undoDelta alone, against sums worked out by hand. That the
// page's packer writes the differences it undoes is shown under node, where
// ProgramModule.EmbedsEveryAssetFileWithExactlyItsBytes compares every sound
// unpacked from the module with its file.
TEST(PackedStream, UndoDeltaSumsEachByteOntoTheOneBeforeItModulo256)
{
    struct Case {
        Bytes coded;
        Bytes original;
    };
    const Case cases[] = {
        { {}, {} },
        { { 0x7F }, { 0x7F } },
        { { 0x10, 0x05, 0xFB, 0x00, 0x80, 0x80, 0xFF }, { 0x10, 0x15, 0x10, 0x10, 0x90, 0x10, 0x0F } },
        { { 0xFF, 0x01, 0x01, 0xFF }, { 0xFF, 0x00, 0x01, 0x00 } },
    };
    for (const Case& c : cases) {
        Bytes bytes = c.coded;
        PackedStream::undoDelta(bytes);
        EXPECT_EQ(bytes, c.original) << "from " << testing::PrintToString(c.coded);
    }
}

TEST(PackedStream, AStretchOutsideTheImageIsRefused)
{
    const std::size_t size = text().size();
    const Bytes packed = fixture("text-lc1-pb0.lzma");
    const std::pair<std::size_t, std::size_t> outside[]
        = { { 1, size }, { size + 1, size }, { 2, SIZE_MAX } };
    for (const auto& [offset, length] : outside) {
        Bytes image(size);
        const ImageStretch stretch[] = { { offset, length } };
        EXPECT_THROW((PackedStream { packed, stretch, false }.unpackInto(image)), EReadError)
            << offset << " + " << length;
    }
}

// A stream of several stretches fills them in their order, each with the next
// of its bytes, and leaves what lies between them alone.
TEST(PackedStream, StretchesTakeTheStreamsBytesInTurnAndSkipWhatLiesBetween)
{
    const Bytes expected = text();
    ASSERT_GT(expected.size(), 30u);
    const std::size_t first = 10;
    const std::size_t rest = expected.size() - first;
    Bytes image(expected.size() + 40, 0xEE);
    // The second stretch lies before the first in the image.
    const ImageStretch stretches[] = { { 30 + rest, first }, { 5, rest } };
    PackedStream { fixture("text-lc1-pb0.lzma"), stretches, false }.unpackInto(image);
    const auto at = [&](std::size_t offset, std::size_t size) {
        return Bytes(image.begin() + static_cast<std::ptrdiff_t>(offset),
            image.begin() + static_cast<std::ptrdiff_t>(offset + size));
    };
    EXPECT_EQ(at(30 + rest, first), Bytes(expected.begin(), expected.begin() + first));
    EXPECT_EQ(at(5, rest), Bytes(expected.begin() + first, expected.end()));
    EXPECT_EQ(at(0, 5), Bytes(5, 0xEE));
    EXPECT_EQ(at(5 + rest, 25), Bytes(25, 0xEE));
    EXPECT_EQ(at(30 + rest + first, 10), Bytes(10, 0xEE));
}

// Stretches that together claim more than the image are refused before any
// room is taken for them, and so are stretches whose sum is not the stream's length.
TEST(PackedStream, StretchesOfAnotherTotalThanTheStreamAreRefused)
{
    const std::size_t size = text().size();
    const Bytes packed = fixture("text-lc1-pb0.lzma");
    Bytes image(size + 8);
    const ImageStretch tooMany[] = { { 0, size }, { 0, size }, { 0, size } };
    EXPECT_THROW((PackedStream { packed, tooMany, false }.unpackInto(image)), EReadError);
    const ImageStretch shortOne[] = { { 0, 4 }, { 8, size - 5 } };
    EXPECT_THROW((PackedStream { packed, shortOne, false }.unpackInto(image)), EReadError);
    const ImageStretch longOne[] = { { 0, 4 }, { 8, size } };
    EXPECT_THROW((PackedStream { packed, longOne, false }.unpackInto(image)), EReadError);
}

} // namespace
} // namespace kelvaro
