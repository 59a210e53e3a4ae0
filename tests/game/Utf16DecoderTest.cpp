// UTF-16 of both byte orders becomes UTF-8, whichever way the bytes are cut
// into pieces; what is not UTF-16 becomes U+FFFD instead of being lost.

#include "game/Utf16Decoder.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace kelvaro;

namespace {

struct DecodeCase {
    const char* name;
    bool bigEndian;
    std::vector<unsigned char> bytes;
    std::string utf8;
};

// Decodes the bytes given in pieces of the size asked for.
std::string decode(const DecodeCase& c, std::size_t pieceSize)
{
    Utf16Decoder decoder(c.bigEndian);
    std::string out;
    for (std::size_t at = 0; at < c.bytes.size(); at += pieceSize)
        decoder.take(std::span(c.bytes).subspan(at, std::min(pieceSize, c.bytes.size() - at)), out);
    decoder.finish(out);
    return out;
}

class Utf16Decoding : public testing::TestWithParam<DecodeCase> { };

} // namespace

TEST_P(Utf16Decoding, givesTheSameUtf8WhateverThePieces)
{
    const DecodeCase& c = GetParam();
    for (const std::size_t pieceSize : { std::size_t { 1 }, std::size_t { 3 }, c.bytes.size() + 1 })
        EXPECT_EQ(decode(c, pieceSize), c.utf8) << "in pieces of " << pieceSize;
}

INSTANTIATE_TEST_SUITE_P(Cases, Utf16Decoding,
    testing::Values( //
        DecodeCase { "LittleEndian", false, { 'a', 0, 0xE9, 0, 0xAC, 0x20 }, "a\xC3\xA9\xE2\x82\xAC" },
        DecodeCase { "BigEndian", true, { 0, 'a', 0, 0xE9, 0x20, 0xAC }, "a\xC3\xA9\xE2\x82\xAC" },
        // U+1F600 is the pair D83D DE00.
        DecodeCase { "SurrogatePair", false, { 0x3D, 0xD8, 0x00, 0xDE }, "\xF0\x9F\x98\x80" },
        DecodeCase { "SurrogatePairBigEndian", true, { 0xD8, 0x3D, 0xDE, 0x00 }, "\xF0\x9F\x98\x80" },
        DecodeCase { "LoneHighSurrogateBeforeALetter", false, { 0x3D, 0xD8, 'b', 0 },
            "\xEF\xBF\xBD"
            "b" },
        DecodeCase { "HighSurrogateAfterHighSurrogate", false, { 0x3D, 0xD8, 0x3D, 0xD8, 0x00, 0xDE },
            "\xEF\xBF\xBD\xF0\x9F\x98\x80" },
        DecodeCase { "LoneLowSurrogate", false, { 0x00, 0xDE, 'c', 0 },
            "\xEF\xBF\xBD"
            "c" },
        DecodeCase { "HighSurrogateAtTheEnd", false, { 'd', 0, 0x3D, 0xD8 }, "d\xEF\xBF\xBD" },
        DecodeCase { "OddLastByte", false, { 'e', 0, 'f' }, "e\xEF\xBF\xBD" },
        DecodeCase { "Empty", true, {}, "" }),
    [](const testing::TestParamInfo<DecodeCase>& info) { return std::string(info.param.name); });

TEST(Utf16Decoder, finishingLeavesNothingForTheNextText)
{
    Utf16Decoder decoder;
    std::string out;
    const unsigned char halfPair[] = { 0x3D, 0xD8, 'x' };
    decoder.take(halfPair, out);
    decoder.finish(out);
    const unsigned char letter[] = { 'y', 0 };
    decoder.take(letter, out);
    decoder.finish(out);
    // The lone surrogate and the odd byte are marked each.
    EXPECT_EQ(out, "\xEF\xBF\xBD\xEF\xBF\xBDy");
}
