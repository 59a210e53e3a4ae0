// The BMP codec: exact layout of what it writes, round trips at every depth, and
// a clear BmpError (never a crash or an oversized allocation) for bad input.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "PictureTestSupport.h"
#include "resources/BmpFile.h"

namespace kelvaro {
namespace {

using test::le16;
using test::le32;

// Builds a repeatable test picture whose pixels run row by row from the top. The palette is chosen
// before the pixels because its size bounds the indices. The depth must be 1, 4, 8 or 24: another
// value leaves the palette empty and the remainder below would divide by zero.
BmpImage patternImage(std::int32_t width, std::int32_t height, std::uint16_t bits)
{
    BmpImage image;
    image.width = width;
    image.height = height;
    image.bitsPerPixel = bits;
    if (bits == 1)
        image.palette = blackAndWhitePalette();
    else if (bits == 4)
        image.palette = standardPalette();
    else if (bits == 8)
        image.palette = colourCubePalette();
    for (std::int32_t y = 0; y < height; ++y)
        for (std::int32_t x = 0; x < width; ++x) {
            // The x * y term makes the step along a row change from row to row, so rows are not
            // just shifted copies of one another. At 4 bits, pixel (1, 0) gets 7 and pixel (1, 1)
            // gets 21 % 16 = 5.
            const auto seed = static_cast<std::uint32_t>(x * 7 + y * 13 + x * y);
            // At 24 bits the unsigned product wraps modulo 2^32 and the mask keeps the low 24
            // bits, which spreads small seeds over all three colour bytes and stays within the
            // range writeBmp accepts.
            image.pixels.push_back(bits == 24 ? (seed * 2654435761U) & 0xFFFFFFU
                                              : seed % static_cast<std::uint32_t>(image.palette.size()));
        }
    return image;
}

// Bytes in one stored row: the bits are rounded up to whole 32-bit words. 3 pixels at 4 bits are
// 12 bits, (12 + 31) / 32 = 1 word or 4 bytes; 33 pixels at 1 bit need 2 words or 8 bytes.
std::size_t strideOf(std::int32_t width, std::uint16_t bits)
{
    return (static_cast<std::size_t>(width) * bits + 31) / 32 * 4;
}

// Overwrites four bytes in little-endian order whatever the host's own order is, so 130 becomes 82
// 00 00 00 in hex. The vector must already reach offset + 4, since nothing here grows it or checks
// the range.
void put32(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint32_t value)
{
    for (std::size_t i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// The two-byte form of put32, with the same rule: both bytes must already exist.
void put16(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint16_t value)
{
    bytes[offset] = static_cast<std::uint8_t>(value);
    bytes[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

TEST(BmpWrite, HeadersRowsAndPaddingFollowTheFileLayout)
{
    struct Case {
        std::int32_t width;
        std::int32_t height;
        std::uint16_t bits;
    };
    // The sizes put the end of a row at different places in its last 32-bit word. 33 pixels at 1
    // bit run one bit into a second word, while 5 pixels at 24 bits take 15 bytes and leave a
    // single byte of padding.
    for (const Case c : { Case { 1, 1, 1 }, Case { 33, 3, 1 }, Case { 3, 2, 4 }, Case { 9, 4, 4 },
             Case { 5, 3, 8 }, Case { 7, 160, 8 }, Case { 1, 2, 24 }, Case { 5, 5, 24 } }) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + "x" + std::to_string(c.bits));
        const BmpImage image = patternImage(c.width, c.height, c.bits);
        const std::vector<std::uint8_t> file = writeBmp(image);
        const std::size_t paletteBytes = image.palette.size() * 4;
        const std::size_t stride = strideOf(c.width, c.bits);
        // 54 is the 14-byte file header plus the 40-byte info header. This one is an ASSERT
        // because the reads below index the file by these same sizes and would run past the end of
        // a shorter one.
        ASSERT_EQ(file.size(), 54 + paletteBytes + stride * c.height);
        EXPECT_EQ(file[0], 'B');
        EXPECT_EQ(file[1], 'M');
        EXPECT_EQ(le32(file, 2), file.size());
        EXPECT_EQ(le32(file, 10), 54 + paletteBytes);
        EXPECT_EQ(le32(file, 14), 40U);
        EXPECT_EQ(static_cast<std::int32_t>(le32(file, 18)), c.width);
        EXPECT_EQ(static_cast<std::int32_t>(le32(file, 22)), c.height) << "rows are stored bottom-up";
        EXPECT_EQ(le16(file, 26), 1);
        EXPECT_EQ(le16(file, 28), c.bits);
        EXPECT_EQ(le32(file, 30), 0U) << "BI_RGB";
        EXPECT_EQ(le32(file, 34), stride * c.height);
        // Both colour counts are written out even when the table is full, and they are 0 for the
        // 24-bit cases, whose palette is empty.
        EXPECT_EQ(le32(file, 46), image.palette.size());
        EXPECT_EQ(le32(file, 50), image.palette.size());
        for (std::size_t i = 0; i < image.palette.size(); ++i) {
            // A table entry takes four bytes in the order blue, green, red, zero.
            const std::size_t at = 54 + i * 4;
            EXPECT_EQ(file[at], image.palette[i].blue);
            EXPECT_EQ(file[at + 1], image.palette[i].green);
            EXPECT_EQ(file[at + 2], image.palette[i].red);
            EXPECT_EQ(file[at + 3], 0);
        }
        // Every bit past the last pixel of a row is zero.
        const std::size_t usedBits = static_cast<std::size_t>(c.width) * c.bits;
        for (std::int32_t row = 0; row < c.height; ++row) {
            const std::uint8_t* data = file.data() + 54 + paletteBytes + stride * row;
            // Bit 0 is the high bit of the row's first byte, the order in which pixels are packed.
            // For 3 pixels at 4 bits this checks bits 12 to 31: the low half of byte 1 and the
            // whole of bytes 2 and 3.
            for (std::size_t bit = usedBits; bit < stride * 8; ++bit)
                ASSERT_EQ((data[bit / 8] >> (7 - bit % 8)) & 1, 0) << "row " << row << " bit " << bit;
        }
    }
}

TEST(BmpRead, DecodesAHandMadeFileBottomUpWithTheLeftmostPixelInTheHighBits)
{
    // 3 x 2 pixels at 4 bits: stored bottom row first, each row padded to 4 bytes.
    std::vector<std::uint8_t> file(54 + 16 * 4 + 2 * 4, 0);
    // The bytes are set by hand and not by writeBmp, so a mistake shared by writer and reader
    // cannot cancel out. Fields not set here stay 0, among them the colour counts, and the reader
    // must still find all 16 entries.
    file[0] = 'B';
    file[1] = 'M';
    put32(file, 2, static_cast<std::uint32_t>(file.size()));
    put32(file, 10, 54 + 64);
    put32(file, 14, 40);
    put32(file, 18, 3);
    put32(file, 22, 2);
    put16(file, 26, 1);
    put16(file, 28, 4);
    const auto palette = standardPalette();
    for (std::size_t i = 0; i < palette.size(); ++i) {
        file[54 + i * 4] = palette[i].blue;
        file[54 + i * 4 + 1] = palette[i].green;
        file[54 + i * 4 + 2] = palette[i].red;
    }
    const std::size_t data = 54 + 64;
    // Two pixels share a byte, the left one in the high half. The third pixel fills the high half
    // of the next byte, and the rest of the 4-byte row is padding.
    file[data] = 0x12; // bottom row: 1, 2, 3
    file[data + 1] = 0x30;
    file[data + 4] = 0xF9; // top row: 15, 9, 10
    file[data + 5] = 0xA0;
    const BmpImage image = readBmp(file);
    EXPECT_EQ(image.width, 3);
    EXPECT_EQ(image.height, 2);
    EXPECT_EQ(image.bitsPerPixel, 4);
    EXPECT_EQ(image.palette, palette);
    // The decoded pixels start with the top row, although the file holds the bottom row first.
    EXPECT_EQ(image.pixels, (std::vector<std::uint32_t> { 15, 9, 10, 1, 2, 3 }));
    // These follow from the table: index 15 is white, index 9 is red, and index 3, at the right
    // end of the bottom row, is (128, 128, 0).
    EXPECT_EQ(image.rgbAt(0, 0), 0xFFFFFFU);
    EXPECT_EQ(image.rgbAt(1, 0), 0xFF0000U);
    EXPECT_EQ(image.rgbAt(2, 1), 0x808000U);
}

TEST(BmpRead, TwentyFourBitPixelsAreStoredBlueGreenRed)
{
    BmpImage image;
    image.width = 2;
    image.height = 1;
    image.bitsPerPixel = 24;
    image.pixels = { 0x123456, 0xABCDEF };
    const std::vector<std::uint8_t> file = writeBmp(image);
    // A 24-bit file has no colour table here, so the pixel data follows the headers directly at
    // byte 54.
    const std::vector<std::uint8_t> row(file.begin() + 54, file.end());
    // 0x123456 is stored low byte first as 56 34 12. Two pixels take 6 bytes, and two zero bytes
    // fill the row up to 8.
    EXPECT_EQ(row, (std::vector<std::uint8_t> { 0x56, 0x34, 0x12, 0xEF, 0xCD, 0xAB, 0, 0 }));
    EXPECT_EQ(readBmp(file).rgbAt(1, 0), 0xABCDEFU);
}

TEST(BmpRoundTrip, EveryDepthAndOddWidthReadsBackUnchanged)
{
    // The widths sit on both sides of the packing limits: 7, 8 and 9 around a whole byte at 1 bit,
    // 31 and 33 around a whole 32-bit word.
    for (const std::uint16_t bits : { 1, 4, 8, 24 })
        for (const std::int32_t width : { 1, 2, 3, 7, 8, 9, 31, 33, 108, 363 }) {
            SCOPED_TRACE(std::to_string(bits) + " bits, width " + std::to_string(width));
            const BmpImage image = patternImage(width, 5, bits);
            const BmpImage back = readBmp(writeBmp(image));
            EXPECT_EQ(back, image);
        }
}

TEST(BmpRead, ATopDownFileReadsAsTheSamePicture)
{
    const BmpImage image = patternImage(5, 4, 8);
    std::vector<std::uint8_t> file = writeBmp(image);
    // Turn it top-down: negative height and the rows in the other order.
    const std::size_t stride = strideOf(5, 8);
    const std::size_t data = le32(file, 10);
    // The headers and the colour table are copied as they are. The rows then follow from the last
    // stored to the first, padding included, so the file keeps its length and the size in its
    // header stays right.
    std::vector<std::uint8_t> flipped(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(data));
    for (int row = 3; row >= 0; --row)
        flipped.insert(flipped.end(), file.begin() + static_cast<std::ptrdiff_t>(data + stride * row),
            file.begin() + static_cast<std::ptrdiff_t>(data + stride * (row + 1)));
    // The height field is signed: -4 is stored as 0xFFFFFFFC and marks the rows as top-down. The
    // picture read back must still report a height of 4 to equal the original.
    put32(flipped, 22, static_cast<std::uint32_t>(-4));
    EXPECT_EQ(readBmp(flipped), image);
}

TEST(BmpRead, AShortColourTableIsKeptAndBoundsThePixels)
{
    BmpImage image;
    image.width = 4;
    image.height = 1;
    image.bitsPerPixel = 4;
    image.palette = { { 1, 2, 3 }, { 4, 5, 6 }, { 7, 8, 9 } };
    image.pixels = { 0, 1, 2, 1 };
    std::vector<std::uint8_t> file = writeBmp(image);
    // The file records the three entries it really has, not the 16 that 4 bits allow, and the
    // pixel data moves up to byte 54 + 12 = 66.
    EXPECT_EQ(le32(file, 46), 3U);
    EXPECT_EQ(readBmp(file), image);
    // A pixel that names entry 3 of a 3-entry table.
    file[le32(file, 10)] = 0x03;
    // The byte 0x03 holds the indices 0 and 3, so the second pixel points just past the last
    // entry, 2. The index would fit in 4 bits; it is the table's length that makes it invalid.
    EXPECT_THROW(readBmp(file), BmpError);
}

// The row decoder must give, for every pixel, exactly the colour the whole-image
// reader looks up, with the alpha it is given.
void expectRowsMatchRgbAt(const std::vector<std::uint8_t>& file, const BmpImage& image)
{
    const BmpRows rows = viewBmp(file);
    // The sizes are asserted before decoding because the row buffer is sized from the image while
    // decodeRow fills it by the view's own width.
    ASSERT_EQ(rows.width, image.width);
    ASSERT_EQ(rows.height, image.height);
    std::vector<std::uint32_t> row(static_cast<std::size_t>(image.width));
    for (std::int32_t y = 0; y < image.height; ++y) {
        // Here y counts from the top as in rgbAt, whichever way the file stores its rows. The last
        // argument supplies the alpha bits that are expected on top of each colour.
        rows.decodeRow(y, row.data(), 0xFF000000U);
        for (std::int32_t x = 0; x < image.width; ++x)
            ASSERT_EQ(row[x], 0xFF000000U | image.rgbAt(x, y)) << x << "," << y;
    }
}

TEST(BmpRows, EveryDepthAndOddWidthDecodesToTheColoursOfRgbAt)
{
    for (const std::uint16_t bits : { 1, 4, 8, 24 })
        for (const std::int32_t width : { 1, 2, 3, 7, 8, 9, 31, 33, 108, 363 }) {
            SCOPED_TRACE(std::to_string(bits) + " bits, width " + std::to_string(width));
            const BmpImage image = patternImage(width, 5, bits);
            expectRowsMatchRgbAt(writeBmp(image), image);
        }
}

TEST(BmpRows, ATopDownFileDecodesToTheSameRows)
{
    const BmpImage image = patternImage(9, 4, 4);
    const std::vector<std::uint8_t> file = writeBmp(image);
    const std::size_t stride = strideOf(9, 4);
    const std::size_t data = le32(file, 10);
    std::vector<std::uint8_t> flipped(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(data));
    // Nine pixels at 4 bits are 36 bits, so a row moves as 8 bytes. Leaving out the padding would
    // shift each later row.
    for (int row = 3; row >= 0; --row)
        flipped.insert(flipped.end(), file.begin() + static_cast<std::ptrdiff_t>(data + stride * row),
            file.begin() + static_cast<std::ptrdiff_t>(data + stride * (row + 1)));
    put32(flipped, 22, static_cast<std::uint32_t>(-4));
    expectRowsMatchRgbAt(flipped, image);
}

TEST(BmpRows, AShortTableDecodesItsColoursAndRefusesAnIndexBeyondIt)
{
    BmpImage image;
    image.width = 5;
    image.height = 2;
    image.bitsPerPixel = 8;
    image.palette = { { 1, 2, 3 }, { 4, 5, 6 }, { 255, 255, 255 } };
    image.pixels = { 0, 1, 2, 1, 0, 2, 2, 1, 0, 0 };
    std::vector<std::uint8_t> file = writeBmp(image);
    expectRowsMatchRgbAt(file, image);
    // The last pixel of the bottom row (stored first) names entry 3 of 3.
    file[le32(file, 10) + 4] = 0x03;
    // viewBmp must accept the damaged file: the bad index is found only when its row is decoded.
    // An exception here would fail the test before the row checks.
    const BmpRows rows = viewBmp(file);
    std::vector<std::uint32_t> row(5);
    // The damaged byte belongs to the bottom row, y = 1, so the top row still decodes. A bad pixel
    // costs only the row that holds it.
    EXPECT_NO_THROW(rows.decodeRow(0, row.data(), 0));
    EXPECT_THROW(rows.decodeRow(1, row.data(), 0), BmpError);
    // The valid rows are 0 and 1, so 2 and -1 are the nearest values outside on either side.
    EXPECT_THROW(rows.decodeRow(2, row.data(), 0), BmpError);
    EXPECT_THROW(rows.decodeRow(-1, row.data(), 0), BmpError);
}

TEST(BmpRead, AZeroColourCountMeansTheFullTable)
{
    std::vector<std::uint8_t> file = writeBmp(patternImage(3, 3, 1));
    // With both counts at 0 the depth alone gives the length of the table, which is two entries at
    // 1 bit.
    put32(file, 46, 0);
    put32(file, 50, 0);
    EXPECT_EQ(readBmp(file).palette, blackAndWhitePalette());
}

// Each case damages a valid 4-bit 5 x 3 file (palette 16 entries, data at 118,
// rows of 4 bytes, 130 bytes in all).
struct BadFile {
    const char* what;
    // Edits a copy of the valid file in place and may also shorten it.
    std::function<void(std::vector<std::uint8_t>&)> damage;
};

TEST(BmpRead, RejectsEveryKindOfBadFileWithABmpError)
{
    // The cases change as little as they can, so that the rest of the file stays valid and the
    // named fault is what the reader meets. A height of 4, for instance, needs 16 bytes of rows
    // where 12 are present, and a depth of 24 needs 48.
    const std::vector<BadFile> cases = {
        { "empty", [](auto& f) { f.clear(); } },
        { "shorter than the headers", [](auto& f) { f.resize(53); } },
        { "not BM", [](auto& f) { f[0] = 'P'; } },
        { "file size beyond the file",
            [](auto& f) { put32(f, 2, static_cast<std::uint32_t>(f.size() + 1)); } },
        { "core header", [](auto& f) { put32(f, 14, 12); } },
        { "v5 header", [](auto& f) { put32(f, 14, 124); } },
        { "zero width", [](auto& f) { put32(f, 18, 0); } },
        { "negative width", [](auto& f) { put32(f, 18, static_cast<std::uint32_t>(-5)); } },
        { "zero height", [](auto& f) { put32(f, 22, 0); } },
        { "most negative height", [](auto& f) { put32(f, 22, 0x80000000U); } },
        { "enormous width", [](auto& f) { put32(f, 18, 0x7FFFFFFFU); } },
        { "enormous height", [](auto& f) { put32(f, 22, 0x7FFFFFFFU); } },
        { "just over the largest side", [](auto& f) { put32(f, 18, maxBmpDimension + 1); } },
        { "width whose rows overflow the data", [](auto& f) { put32(f, 18, maxBmpDimension); } },
        { "two planes", [](auto& f) { put16(f, 26, 2); } },
        { "2 bits per pixel", [](auto& f) { put16(f, 28, 2); } },
        { "16 bits per pixel", [](auto& f) { put16(f, 28, 16); } },
        { "32 bits per pixel", [](auto& f) { put16(f, 28, 32); } },
        { "RLE compressed", [](auto& f) { put32(f, 30, 2); } },
        { "bit fields", [](auto& f) { put32(f, 30, 3); } },
        { "colour table longer than the depth allows", [](auto& f) { put32(f, 46, 17); } },
        { "colour table count near overflow", [](auto& f) { put32(f, 46, 0xFFFFFFFFU); } },
        { "colour table beyond the file",
            [](auto& f) {
                // 100 bytes end inside the table, which runs from 54 to 118. The size field is
                // lowered to match, or the file would be refused for its stated size and the table
                // check would not be reached.
                f.resize(100);
                put32(f, 2, 100);
            } },
        { "pixel data before the end of the table", [](auto& f) { put32(f, 10, 100); } },
        { "pixel data offset beyond the file", [](auto& f) { put32(f, 10, 1000); } },
        { "pixel data offset near overflow", [](auto& f) { put32(f, 10, 0xFFFFFFF0U); } },
        { "last row one byte short",
            [](auto& f) {
                f.pop_back();
                // Again the stated size follows the real one, so it is the missing byte of the
                // last row that must be noticed.
                put32(f, 2, static_cast<std::uint32_t>(f.size()));
            } },
        { "height larger than the rows present", [](auto& f) { put32(f, 22, 4); } },
        { "top-down height larger than the rows present",
            [](auto& f) { put32(f, 22, static_cast<std::uint32_t>(-4)); } },
        { "24 bits with a 4-bit row length", [](auto& f) { put16(f, 28, 24); } },
    };
    const std::vector<std::uint8_t> valid = writeBmp(patternImage(5, 3, 4));
    ASSERT_EQ(valid.size(), 130U);
    // The undamaged file has to be readable; otherwise the cases below would pass whatever their
    // damage did.
    ASSERT_NO_THROW(readBmp(valid));
    for (const BadFile& c : cases) {
        std::vector<std::uint8_t> file = valid;
        c.damage(file);
        EXPECT_THROW(readBmp(file), BmpError) << c.what;
    }
}

TEST(BmpRead, EveryTruncationOfAValidFileIsRejected)
{
    for (const std::uint16_t bits : { 1, 4, 8, 24 }) {
        std::vector<std::uint8_t> file = writeBmp(patternImage(6, 3, bits));
        const std::size_t full = file.size();
        for (std::size_t length = 0; length < full; ++length) {
            std::vector<std::uint8_t> cut(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(length));
            // The size field fills bytes 2 to 5, so a cut shorter than 6 bytes has no room for it
            // and is left as it is.
            if (cut.size() >= 6)
                put32(cut, 2, static_cast<std::uint32_t>(cut.size())); // the header no longer gives it away
            // The cuts include those that lose only padding. At 8 bits a row has 6 pixel bytes and
            // 2 padding bytes, and a file without its very last byte must still be refused.
            EXPECT_THROW(readBmp(cut), BmpError) << bits << " bits cut at " << length << " of " << full;
            EXPECT_THROW(viewBmp(cut), BmpError) << bits << " bits cut at " << length << " of " << full;
        }
    }
}

TEST(BmpWrite, RejectsImagesThatAreNotConsistent)
{
    struct Case {
        const char* what;
        std::function<void(BmpImage&)> spoil;
    };
    // The starting image has 9 pixels and 16 table entries, so index 16 is the first invalid one.
    // In the last case the small pixel values are also valid 24-bit colours, which leaves the
    // table as the only thing wrong.
    const std::vector<Case> cases = {
        { "too few pixels", [](BmpImage& i) { i.pixels.pop_back(); } },
        { "too many pixels", [](BmpImage& i) { i.pixels.push_back(0); } },
        { "zero width", [](BmpImage& i) { i.width = 0; } },
        { "negative height", [](BmpImage& i) { i.height = -3; } },
        { "unsupported depth", [](BmpImage& i) { i.bitsPerPixel = 16; } },
        { "index beyond the table", [](BmpImage& i) { i.pixels[2] = 16; } },
        { "no table for an indexed image", [](BmpImage& i) { i.palette.clear(); } },
        { "table longer than the depth allows", [](BmpImage& i) { i.palette.resize(17); } },
        { "table with a 24-bit image", [](BmpImage& i) { i.bitsPerPixel = 24; } },
    };
    for (const Case& c : cases) {
        BmpImage image = patternImage(3, 3, 4);
        c.spoil(image);
        EXPECT_THROW(writeBmp(image), BmpError) << c.what;
    }
    // A 24-bit image has no table to bound its pixels, so the limit is the value itself:
    // 0x01000000 is the first that does not fit in three bytes.
    BmpImage deep = patternImage(2, 2, 24);
    deep.pixels[0] = 0x01000000;
    EXPECT_THROW(writeBmp(deep), BmpError) << "24-bit value above 0xFFFFFF";
}

TEST(BmpImage, RgbAtLooksUpTheTableAndRefusesOutsidePixels)
{
    const BmpImage image = patternImage(4, 3, 4);
    EXPECT_EQ(image.rgbAt(0, 0), 0x000000U);
    EXPECT_EQ(image.rgbAt(1, 0), 0xC0C0C0U) << "index 7, silver";
    EXPECT_THROW(image.rgbAt(-1, 0), BmpError);
    // Column 4 and row 3 equal the width and the height, one past the last valid position in each
    // direction.
    EXPECT_THROW(image.rgbAt(4, 0), BmpError);
    EXPECT_THROW(image.rgbAt(0, 3), BmpError);
    BmpImage broken = image;
    // The fields of an image can be changed freely, so rgbAt has to check the index against the
    // table at the moment of the lookup.
    broken.pixels[0] = 99;
    EXPECT_THROW(broken.rgbAt(0, 0), BmpError);
}

TEST(BmpPalettes, HoldTheStandardColoursInTheirOrder)
{
    const auto bw = blackAndWhitePalette();
    ASSERT_EQ(bw.size(), 2U);
    EXPECT_EQ(bw[0], (BmpColor { 0, 0, 0 }));
    EXPECT_EQ(bw[1], (BmpColor { 255, 255, 255 }));

    const auto standard = standardPalette();
    const std::vector<BmpColor> expected = { { 0, 0, 0 }, { 128, 0, 0 }, { 0, 128, 0 }, { 128, 128, 0 },
        { 0, 0, 128 }, { 128, 0, 128 }, { 0, 128, 128 }, { 192, 192, 192 }, { 128, 128, 128 }, { 255, 0, 0 },
        { 0, 255, 0 }, { 255, 255, 0 }, { 0, 0, 255 }, { 255, 0, 255 }, { 0, 255, 255 }, { 255, 255, 255 } };
    EXPECT_EQ(standard, expected);

    // The cube has six levels per channel in steps of 51, and the index is red + 6 * green + 36 *
    // blue in levels. Grey (102, 102, 102) is level 2 three times: 2 + 12 + 72 = 86. The 216
    // colours end at 215, and the remaining 40 entries are black.
    const auto cube = colourCubePalette();
    ASSERT_EQ(cube.size(), 256U);
    EXPECT_EQ(cube[0], (BmpColor { 0, 0, 0 }));
    EXPECT_EQ(cube[1], (BmpColor { 51, 0, 0 })) << "red varies fastest";
    EXPECT_EQ(cube[6], (BmpColor { 0, 51, 0 }));
    EXPECT_EQ(cube[36], (BmpColor { 0, 0, 51 }));
    EXPECT_EQ(cube[86], (BmpColor { 102, 102, 102 }));
    EXPECT_EQ(cube[129], (BmpColor { 153, 153, 153 }));
    EXPECT_EQ(cube[172], (BmpColor { 204, 204, 204 }));
    EXPECT_EQ(cube[215], (BmpColor { 255, 255, 255 }));
    for (std::size_t i = 216; i < 256; ++i)
        EXPECT_EQ(cube[i], (BmpColor { 0, 0, 0 })) << i;
}

} // namespace
} // namespace kelvaro
