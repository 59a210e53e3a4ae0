// The committed scene pictures: every file has the size, depth, colour table and
// frame layout the scene draws it with, masks follow the mask convention, images
// are black or white outside their sprite as the scene's masked drawing needs,
// every figure stands on the ground line, and the cage and the chain are laid
// out to the pixel.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "PictureTestSupport.h"
#include "resources/BmpFile.h"

namespace kelvaro {
namespace {

using test::assetBmp;
using test::assetBytes;
using test::le16;
using test::le32;
using test::rgbBlack;
using test::rgbWhite;

// The colour table a file must hold, entry for entry. None stands for a 24-bit picture, which
// stores its colours in the pixels.
enum class Table { BlackAndWhite, Standard, Cube, None };
// The colour an image must have where its mask is white. ChainBar marks the chain, whose image
// keeps its greys there and is left to a separate test.
enum class Outside { Black, White, ChainBar };

// What one image and its mask must look like. Both files are width by frames * frameHeight pixels,
// since the frames are stacked in a single strip, but they may differ in depth and table.
struct PictureFormat {
    const char* image;
    const char* mask;
    std::int32_t width;
    std::int32_t frames;
    std::int32_t frameHeight;
    std::uint16_t imageBits;
    Table imageTable;
    std::uint16_t maskBits;
    Table maskTable;
    Outside outside;
    bool isFigure; // stands on the ground line
};

// The table the tests share, built once on first use. Its order matters: the smoke test takes
// entry 3 and the cage layout test takes entries 0 to 2 by position, while other tests look an
// entry up by its image name. Add new pictures at the end.
const std::vector<PictureFormat>& pictureFormats()
{
    static const std::vector<PictureFormat> formats = {
        { "imgDragon1", "mskDragon1", 184, 4, 200, 4, Table::Standard, 1, Table::BlackAndWhite,
            Outside::Black, true },
        { "imgDragon2", "mskDragon2", 153, 4, 200, 4, Table::Standard, 1, Table::BlackAndWhite,
            Outside::Black, true },
        { "imgDragon3", "mskDragon3", 363, 4, 200, 4, Table::Standard, 1, Table::BlackAndWhite,
            Outside::White, true },
        { "imgDragon4", "mskDragon4", 324, 4, 200, 4, Table::Standard, 1, Table::BlackAndWhite,
            Outside::White, true },
        { "imgRat", "mskRat", 120, 4, 128, 4, Table::Standard, 4, Table::Standard, Outside::White, true },
        { "imgWizard1", "mskWizard1", 108, 4, 128, 4, Table::Standard, 1, Table::BlackAndWhite,
            Outside::White, true },
        { "imgWizard2", "mskWizard2", 108, 10, 128, 24, Table::None, 1, Table::BlackAndWhite, Outside::White,
            true },
        { "imgCage", "mskCage", 360, 1, 200, 4, Table::Standard, 1, Table::BlackAndWhite, Outside::Black,
            false },
        { "imgchain", "mskChain", 7, 1, 160, 8, Table::Cube, 1, Table::BlackAndWhite, Outside::ChainBar,
            false },
    };
    return formats;
}

// Gives the path relative to the assets, in the form that assetBytes and assetBmp are called with
// here.
std::string picturePath(const char* name)
{
    return std::string("pictures/") + name + ".bmp";
}

std::vector<BmpColor> tableOf(Table table)
{
    switch (table) {
    case Table::BlackAndWhite:
        return blackAndWhitePalette();
    case Table::Standard:
        return standardPalette();
    case Table::Cube:
        return colourCubePalette();
    case Table::None:
        break;
    }
    // Reached for None: an empty table makes the expected colour counts 0 and puts the pixel data
    // straight after the headers.
    return {};
}

// The top row of frame f in a strip of `frames` frames: frame 0 is the lowest band.
std::int32_t frameTop(const PictureFormat& format, std::int32_t frame)
{
    // Rows count from the top of the decoded picture. With 4 frames of 200 rows, frame 0 starts at
    // row 600 and frame 3 at row 0.
    return (format.frames - 1 - frame) * format.frameHeight;
}

// Black in the mask means the image pixel is drawn. Any other colour counts as transparent, so
// these checks lean on the separate test that masks hold only black and white.
bool opaque(const BmpImage& mask, std::int32_t x, std::int32_t y)
{
    return mask.rgbAt(x, y) == rgbBlack;
}

// The chain's image colour in column x.
std::uint32_t chainGrey(std::int32_t x)
{
    // The bar gets lighter from left to right: three dark columns, two middle ones and two light
    // ones. The three greys are entries 86, 129 and 172 of the colour cube.
    if (x <= 2)
        return 0x666666;
    if (x <= 4)
        return 0x999999;
    return 0xCCCCCC;
}

// Checks the raw header bytes first and decodes the file last. The decoded picture alone would not
// show the row order or whether the colour counts were written out.
void expectFileFormat(
    const std::string& name, std::int32_t width, std::int32_t height, std::uint16_t bits, Table table)
{
    SCOPED_TRACE(name);
    const std::vector<std::uint8_t> file = assetBytes(picturePath(name.c_str()));
    const std::vector<BmpColor> expectedTable = tableOf(table);
    // The header reads below go up to byte 53, so a shorter file has to stop the check here.
    ASSERT_GE(file.size(), 54U);
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(file[1], 'M');
    EXPECT_EQ(le32(file, 2), file.size());
    EXPECT_EQ(le32(file, 10), 54 + 4 * expectedTable.size());
    EXPECT_EQ(le32(file, 14), 40U) << "BITMAPINFOHEADER";
    EXPECT_EQ(static_cast<std::int32_t>(le32(file, 18)), width);
    EXPECT_EQ(static_cast<std::int32_t>(le32(file, 22)), height) << "positive: bottom-up rows";
    EXPECT_EQ(le16(file, 26), 1);
    EXPECT_EQ(le16(file, 28), bits);
    EXPECT_EQ(le32(file, 30), 0U) << "BI_RGB";
    EXPECT_EQ(le32(file, 46), expectedTable.size()) << "colours used";
    EXPECT_EQ(le32(file, 50), expectedTable.size()) << "colours important";
    // Rows are padded to 4 bytes. The strip 363 pixels wide at 4 bits has 1452 bits, which is
    // 181.5 bytes, and takes 184 per row.
    const std::size_t stride = (static_cast<std::size_t>(width) * bits + 31) / 32 * 4;
    EXPECT_EQ(file.size(), 54 + 4 * expectedTable.size() + stride * height);
    const BmpImage image = readBmp(file);
    EXPECT_EQ(image.palette, expectedTable);
}

TEST(ScenePictures, EveryFileHasItsSizeDepthColourTableAndWholeFrames)
{
    for (const PictureFormat& f : pictureFormats()) {
        // Whole frames follow from the exact height: 10 frames of 128 rows require 1280.
        const std::int32_t height = f.frames * f.frameHeight;
        expectFileFormat(f.image, f.width, height, f.imageBits, f.imageTable);
        expectFileFormat(f.mask, f.width, height, f.maskBits, f.maskTable);
    }
}

TEST(ScenePictures, MasksHoldOnlyBlackAndWhite)
{
    for (const PictureFormat& f : pictureFormats()) {
        const BmpImage mask = assetBmp(picturePath(f.mask));
        // Bad pixels are counted and reported once per file, so a wrong mask gives one message and
        // not thousands.
        std::size_t others = 0;
        for (std::int32_t y = 0; y < mask.height; ++y)
            for (std::int32_t x = 0; x < mask.width; ++x) {
                const std::uint32_t rgb = mask.rgbAt(x, y);
                others += rgb != rgbBlack && rgb != rgbWhite;
            }
        EXPECT_EQ(others, 0U) << f.mask;
    }
}

TEST(ScenePictures, ImagesAreBlackOrWhiteWhereTheirMaskIsWhite)
{
    for (const PictureFormat& f : pictureFormats()) {
        if (f.outside == Outside::ChainBar)
            continue; // its own test below
        const BmpImage image = assetBmp(picturePath(f.image));
        const BmpImage mask = assetBmp(picturePath(f.mask));
        const std::uint32_t expected = f.outside == Outside::Black ? rgbBlack : rgbWhite;
        std::size_t wrong = 0;
        // Counted so that a mask that is black all over cannot pass: it would have no white pixels
        // to check and the count of wrong ones would be 0.
        std::size_t transparent = 0;
        for (std::int32_t y = 0; y < image.height; ++y)
            for (std::int32_t x = 0; x < image.width; ++x)
                if (!opaque(mask, x, y)) {
                    ++transparent;
                    wrong += image.rgbAt(x, y) != expected;
                }
        EXPECT_EQ(wrong, 0U) << f.image;
        EXPECT_GT(transparent, 0U) << f.mask << " lets nothing show through";
    }
}

TEST(ScenePictures, EveryFigureStandsOnTheBottomRowOfEachFrameOrTheRowAbove)
{
    for (const PictureFormat& f : pictureFormats()) {
        if (!f.isFigure)
            continue;
        const BmpImage mask = assetBmp(picturePath(f.mask));
        for (std::int32_t frame = 0; frame < f.frames; ++frame) {
            // The last row of the frame's own band, not of the file. For frame 0 of a strip of
            // four 200-row frames it is 600 + 199 = 799.
            const std::int32_t bottom = frameTop(f, frame) + f.frameHeight - 1;
            bool standing = false;
            for (std::int32_t x = 0; x < mask.width; ++x)
                standing = standing || opaque(mask, x, bottom) || opaque(mask, x, bottom - 1);
            EXPECT_TRUE(standing) << f.mask << " frame " << frame;
        }
    }
}

TEST(ScenePictures, EveryFrameOfAStripIsDifferentSoTheFigureMoves)
{
    for (const PictureFormat& f : pictureFormats()) {
        if (f.frames < 2)
            continue;
        const BmpImage image = assetBmp(picturePath(f.image));
        // Each pair is compared once, not just neighbours, so a strip cannot repeat an earlier
        // frame: 6 pairs for 4 frames and 45 for 10.
        for (std::int32_t a = 0; a < f.frames; ++a)
            for (std::int32_t b = a + 1; b < f.frames; ++b) {
                bool differs = false;
                // Both loops stop at the first difference, as one differing pixel settles the
                // pair.
                for (std::int32_t y = 0; y < f.frameHeight && !differs; ++y)
                    for (std::int32_t x = 0; x < f.width && !differs; ++x)
                        differs = image.rgbAt(x, frameTop(f, a) + y) != image.rgbAt(x, frameTop(f, b) + y);
                EXPECT_TRUE(differs) << f.image << " frames " << a << " and " << b;
            }
    }
}

// Figures whose frames change only inside the eyes keep one outline, so the
// animation cannot jitter.
TEST(ScenePictures, FiguresThatOnlyMoveTheirEyesKeepOneSilhouette)
{
    for (const char* name : { "imgDragon1", "imgDragon3", "imgRat" }) {
        const auto& formats = pictureFormats();
        // The result is dereferenced at once, so each name listed above must be present in
        // pictureFormats.
        const PictureFormat& f = *std::find_if(formats.begin(), formats.end(),
            [&](const PictureFormat& p) { return std::string(p.image) == name; });
        const BmpImage mask = assetBmp(picturePath(f.mask));
        const BmpImage image = assetBmp(picturePath(f.image));
        std::size_t changedPixels = 0;
        // Later frames are compared with frame 0, which is enough for the outline: if each equals
        // frame 0, they equal one another.
        for (std::int32_t frame = 1; frame < f.frames; ++frame)
            for (std::int32_t y = 0; y < f.frameHeight; ++y)
                for (std::int32_t x = 0; x < f.width; ++x) {
                    EXPECT_EQ(opaque(mask, x, frameTop(f, frame) + y), opaque(mask, x, frameTop(f, 0) + y))
                        << f.mask << " frame " << frame << " at " << x << "," << y;
                    changedPixels
                        += image.rgbAt(x, frameTop(f, frame) + y) != image.rgbAt(x, frameTop(f, 0) + y);
                }
        // The eyes are a small part of the figure.
        EXPECT_LT(changedPixels, static_cast<std::size_t>(f.width * f.frameHeight / 50)) << f.image;
    }
}

// The parts of a figure that its frames do not animate are drawn the same in every
// frame (and the wizard is the same man in both strips), so nothing jitters.
TEST(ScenePictures, WhatAFrameDoesNotAnimateStaysPutInEveryFrame)
{
    // A rectangle of a strip that has to be the same in each of its frames, and in frame 0 of a
    // second strip if one is named.
    struct StillPart {
        const char* image;
        const char* otherImage; // another strip that shows the same part, or nullptr
        std::int32_t left, top, right, bottom; // inclusive-exclusive, within a frame
        const char* what;
    };
    // The rectangles are measured within a frame from its top left corner. Redrawing a figure so
    // that its moving part crosses one of these edges means the edge must move too.
    const std::vector<StillPart> parts = {
        { "imgWizard1", "imgWizard2", 44, 0, 108, 128, "the wizard himself, right of his wand hand" },
        { "imgWizard2", nullptr, 36, 0, 108, 128, "the wizard himself, right of his wand hand" },
        { "imgDragon4", nullptr, 0, 0, 140, 200, "the body and tail, behind the smoke and the flames" },
        { "imgDragon2", nullptr, 70, 100, 153, 200, "the body and legs, below the tears and the tongue" },
    };
    const auto& formats = pictureFormats();
    for (const StillPart& part : parts) {
        const PictureFormat& f = *std::find_if(formats.begin(), formats.end(),
            [&](const PictureFormat& p) { return std::string(p.image) == part.image; });
        const BmpImage image = assetBmp(picturePath(f.image));
        const BmpImage mask = assetBmp(picturePath(f.mask));
        std::size_t moved = 0;
        for (std::int32_t frame = 1; frame < f.frames; ++frame)
            for (std::int32_t y = part.top; y < part.bottom; ++y)
                for (std::int32_t x = part.left; x < part.right; ++x) {
                    const std::int32_t here = frameTop(f, frame) + y;
                    const std::int32_t first = frameTop(f, 0) + y;
                    // A pixel counts as moved if its colour or its mask differs, so a change
                    // hidden in the mask alone is caught as well.
                    moved += image.rgbAt(x, here) != image.rgbAt(x, first)
                        || opaque(mask, x, here) != opaque(mask, x, first);
                }
        EXPECT_EQ(moved, 0U) << part.image << ": " << part.what;
        if (part.otherImage != nullptr) {
            const BmpImage other = assetBmp(picturePath(part.otherImage));
            // The two strips may have different numbers of frames, so frame 0 of the other one is
            // found from the bottom of its file: for imgWizard2 it starts at 1280 - 128 = 1152.
            // This needs both strips to have the same frame height.
            std::size_t different = 0;
            for (std::int32_t y = part.top; y < part.bottom; ++y)
                for (std::int32_t x = part.left; x < part.right; ++x)
                    different += image.rgbAt(x, frameTop(f, 0) + y)
                        != other.rgbAt(x, other.height - f.frameHeight + y);
            EXPECT_EQ(different, 0U) << part.image << " and " << part.otherImage << ": " << part.what;
        }
    }
}

TEST(ScenePictures, TheSmokeRisesToTheTopEdgeOnlyInTheLastFrame)
{
    const PictureFormat& f = pictureFormats()[3];
    // The entry is taken by position, so this guards against a reordered table sending the test to
    // another figure.
    ASSERT_STREQ(f.mask, "mskDragon4");
    const BmpImage mask = assetBmp(picturePath(f.mask));
    for (std::int32_t frame = 0; frame < f.frames; ++frame) {
        bool atTop = false;
        for (std::int32_t x = 0; x < mask.width; ++x)
            atTop = atTop || opaque(mask, x, frameTop(f, frame));
        // Frame 0, the lowest band of the strip, must have an opaque pixel in its top row, and the
        // top rows of frames 1 to 3 must be clear.
        EXPECT_EQ(atTop, frame == 0) << "frame " << frame;
    }
}

// The caged dragons are drawn at their scene positions inside the cage's front
// at (4, 128); everything opaque must lie within the cage and below its top rail.
TEST(SceneLayout, CagedDragonsFitInsideTheCageBelowItsTopRail)
{
    constexpr std::int32_t cageX = 4;
    constexpr std::int32_t cageY = 128;
    constexpr std::int32_t cageWidth = 360;
    constexpr std::int32_t topRailRows = 2;
    struct Placement {
        // Position of the figure in pictureFormats.
        std::size_t format;
        std::int32_t x;
        std::int32_t y;
    };
    // The third figure is wider than the cage: drawn from x = 8 its 363 columns would reach 370,
    // while the cage ends at 363. Its last seven columns therefore have to be transparent in each
    // frame.
    for (const Placement p :
        { Placement { 0, 76, 128 }, Placement { 1, 108, 128 }, Placement { 2, 8, 128 } }) {
        const PictureFormat& f = pictureFormats()[p.format];
        const BmpImage mask = assetBmp(picturePath(f.mask));
        std::size_t outside = 0;
        for (std::int32_t frame = 0; frame < f.frames; ++frame)
            for (std::int32_t y = 0; y < f.frameHeight; ++y)
                for (std::int32_t x = 0; x < f.width; ++x)
                    if (opaque(mask, x, frameTop(f, frame) + y)) {
                        const std::int32_t sceneX = p.x + x;
                        const std::int32_t sceneY = p.y + y;
                        // There is no test against the bottom, because figure and cage are both
                        // 200 rows high and both start at y = 128. For the same reason the first
                        // two rows of a frame lie on the rail and must be clear.
                        outside
                            += sceneX < cageX || sceneX >= cageX + cageWidth || sceneY < cageY + topRailRows;
                    }
        EXPECT_EQ(outside, 0U) << f.image;
    }
}

// Whether column x belongs to one of the twelve bars. Both ends of a range are included, so { 0, 7
// } is 8 columns wide; three of the bars, such as { 192, 200 }, are 9 wide.
bool isCageBarColumn(std::int32_t x)
{
    static const std::vector<std::pair<std::int32_t, std::int32_t>> bars
        = { { 0, 7 }, { 32, 39 }, { 64, 71 }, { 96, 103 }, { 128, 135 }, { 160, 167 }, { 192, 200 },
              { 224, 232 }, { 256, 263 }, { 288, 295 }, { 320, 328 }, { 352, 359 } };
    return std::any_of(
        bars.begin(), bars.end(), [&](const auto& bar) { return x >= bar.first && x <= bar.second; });
}

// Whether column x is among the right-hand four columns of its bar.
bool isLitBarColumn(std::int32_t x)
{
    // A column is in the right-hand four if a step of 4 leaves the bar. In the bar 0 to 7, column
    // 3 lands on 7 and is not lit, while column 4 lands on 8 and is. The gaps are wider than 4, so
    // the step cannot reach the next bar.
    return isCageBarColumn(x) && !isCageBarColumn(x + 4);
}

TEST(Cage, BarsAndRailsLieOnTheirColumnsAndRowsToThePixel)
{
    const BmpImage image = assetBmp("pictures/imgCage.bmp");
    const BmpImage mask = assetBmp("pictures/mskCage.bmp");
    ASSERT_EQ(image.width, 360);
    ASSERT_EQ(image.height, 200);
    constexpr std::uint32_t grey = 0x808080;
    for (std::int32_t y = 0; y < 200; ++y)
        for (std::int32_t x = 0; x < 360; ++x) {
            // The rails differ in height: rows 0 and 1 at the top, rows 197 to 199 at the bottom.
            const bool rail = y <= 1 || y >= 197;
            const bool bar = isCageBarColumn(x);
            // The left part of a bar is black in the image, the same as the gaps between bars.
            // Only the mask tells them apart: it is opaque on the bar and transparent in the gap.
            const std::uint32_t expectedImage = rail || isLitBarColumn(x) ? grey : rgbBlack;
            ASSERT_EQ(opaque(mask, x, y), rail || bar) << "mask at " << x << "," << y;
            ASSERT_EQ(image.rgbAt(x, y), expectedImage) << "image at " << x << "," << y;
        }
}

TEST(Chain, ImageIsASolidBarOfThreeGreys)
{
    const BmpImage image = assetBmp("pictures/imgchain.bmp");
    ASSERT_EQ(image.width, 7);
    ASSERT_EQ(image.height, 160);
    // The image is checked over its full area, holes of the links included, because the shape of
    // the links comes from the mask alone.
    for (std::int32_t y = 0; y < 160; ++y)
        for (std::int32_t x = 0; x < 7; ++x)
            ASSERT_EQ(image.rgbAt(x, y), chainGrey(x)) << x << "," << y;
}

TEST(Chain, MaskCutsElevenRowLinksFromTheTopAndEndsInAHeavyFullWidthRing)
{
    const BmpImage mask = assetBmp("pictures/mskChain.bmp");
    ASSERT_EQ(mask.width, 7);
    ASSERT_EQ(mask.height, 160);
    constexpr std::int32_t period = 11;
    constexpr std::int32_t ringRows = 7;
    constexpr std::int32_t heavyRingTop = 153;
    // Turns a mask row into text such as "...#...", with '#' for opaque, so that rows can be
    // compared whole and a failure shows their shape.
    const auto row = [&](std::int32_t y) {
        std::string bits;
        for (std::int32_t x = 0; x < 7; ++x)
            bits += opaque(mask, x, y) ? '#' : '.';
        return bits;
    };
    // 153 rows are 13 whole links of 11 rows and 10 rows of a fourteenth, so the last stem is one
    // row shorter where the heavy ring begins.
    for (std::int32_t y = 0; y < heavyRingTop; ++y) {
        ASSERT_EQ(row(y), row(y % period)) << "the links repeat every 11 rows; row " << y;
        // Rows 7 to 10 of a link are its stem, a single opaque column in the middle.
        if (y % period >= ringRows) {
            EXPECT_EQ(row(y), "...#...") << "stem row " << y;
        }
    }
    // The oval ring: closed at the top and bottom, open in the middle, inside the chain's width.
    EXPECT_EQ(row(0)[3], '#');
    EXPECT_EQ(row(ringRows - 1)[3], '#');
    for (std::int32_t y = 1; y < ringRows - 1; ++y) {
        EXPECT_EQ(row(y)[3], '.') << "ring row " << y;
        // An open middle alone would also fit an empty row, so the ring must still have opaque
        // pixels beside the hole.
        EXPECT_NE(row(y).find('#'), std::string::npos) << "ring row " << y;
    }
    // The heavy ring at the bottom: seven rows reaching both edges, hollow in the middle.
    bool leftEdge = false;
    bool rightEdge = false;
    // The edges are gathered over all seven rows, since a rounded ring need not touch both sides
    // in each row.
    for (std::int32_t y = heavyRingTop; y < 160; ++y) {
        EXPECT_NE(row(y).find('#'), std::string::npos) << "heavy ring row " << y;
        leftEdge = leftEdge || row(y)[0] == '#';
        rightEdge = rightEdge || row(y)[6] == '#';
    }
    EXPECT_TRUE(leftEdge && rightEdge);
    // Row 156 is the middle one of rows 153 to 159, so the ring must be open there and closed in
    // its first and last row.
    EXPECT_EQ(row(heavyRingTop + 3)[3], '.');
    EXPECT_EQ(row(heavyRingTop)[3], '#');
    EXPECT_EQ(row(159)[3], '#');
}

} // namespace
} // namespace kelvaro
