// The program icon: MAINICON.ico is one 32 x 32 16-colour image of the standard
// table with no transparent pixels, and the PNG icons come in every size of the
// desktop's icon theme, on a transparent background.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "PictureTestSupport.h"
#include "resources/BmpFile.h"
#include "tools/art/PngFile.h"

namespace kelvaro {
namespace {

using test::assetBytes;
using test::le16;
using test::le32;

TEST(ProgramIcon, IsOneOpaqueSixteenColourImageOf32By32)
{
    const std::vector<std::uint8_t> ico = assetBytes("MAINICON.ico");
    ASSERT_GE(ico.size(), 22U);
    EXPECT_EQ(le16(ico, 0), 0);
    EXPECT_EQ(le16(ico, 2), 1) << "an icon, not a cursor";
    ASSERT_EQ(le16(ico, 4), 1) << "a single image";
    EXPECT_EQ(ico[6], 32);
    EXPECT_EQ(ico[7], 32);
    EXPECT_EQ(ico[8], 16);
    EXPECT_EQ(le16(ico, 10), 1);
    EXPECT_EQ(le16(ico, 12), 4);
    const std::uint32_t size = le32(ico, 14);
    const std::uint32_t offset = le32(ico, 18);
    ASSERT_EQ(offset, 22U);
    ASSERT_EQ(offset + size, ico.size());

    // The image: BITMAPINFOHEADER of doubled height, the table, colour rows, AND mask.
    constexpr std::size_t colourRows = 32 * 16; // 32 rows of 16 bytes
    constexpr std::size_t maskRows = 32 * 4; // 32 rows of 4 bytes
    ASSERT_EQ(size, 40 + 16 * 4 + colourRows + maskRows);
    EXPECT_EQ(le32(ico, offset), 40U);
    EXPECT_EQ(le32(ico, offset + 4), 32U);
    EXPECT_EQ(le32(ico, offset + 8), 64U);
    EXPECT_EQ(le16(ico, offset + 12), 1);
    EXPECT_EQ(le16(ico, offset + 14), 4);
    EXPECT_EQ(le32(ico, offset + 16), 0U);
    const auto standard = standardPalette();
    for (std::size_t i = 0; i < 16; ++i) {
        const std::size_t at = offset + 40 + i * 4;
        EXPECT_EQ((BmpColor { ico[at + 2], ico[at + 1], ico[at] }), standard[i]) << "entry " << i;
    }
    const std::size_t maskStart = offset + 40 + 64 + colourRows;
    for (std::size_t i = maskStart; i < ico.size(); ++i)
        ASSERT_EQ(ico[i], 0) << "transparent pixels in the AND mask at byte " << i;

    // Green, black and silver on white, and nothing else.
    std::set<std::uint8_t> used;
    for (std::size_t i = offset + 40 + 64; i < maskStart; ++i) {
        used.insert(ico[i] >> 4);
        used.insert(ico[i] & 0x0F);
    }
    constexpr std::uint8_t black = 0, green = 2, silver = 7, white = 15;
    EXPECT_EQ(used, (std::set<std::uint8_t> { black, green, silver, white }));
}

// The fixed sizes of the hicolor theme's application icons (its index.theme).
constexpr int hicolorSizes[] = { 16, 22, 24, 32, 36, 48, 64, 72, 96, 128, 192, 256, 512 };

TEST(ProgramIcon, DesktopIconsComeInEveryHicolorSizeAndNoOther)
{
    std::set<std::string> expected;
    for (const int side : hicolorSizes)
        expected.insert(std::to_string(side) + "x" + std::to_string(side));
    std::set<std::string> present;
    for (const auto& entry :
        std::filesystem::directory_iterator(std::filesystem::path(KELVARO_ASSETS_DIR) / "icons/hicolor"))
        present.insert(entry.path().filename().string());
    EXPECT_EQ(present, expected);
}

TEST(ProgramIcon, DesktopIconsAreTransparentAroundAnOpaqueDragon)
{
    for (const int side : hicolorSizes) {
        const std::string name = std::to_string(side) + "x" + std::to_string(side);
        const art::RgbaImage png
            = art::readPng(std::string(KELVARO_ASSETS_DIR) + "/icons/hicolor/" + name + "/apps/kelvaro.png");
        ASSERT_EQ(png.width, side) << name;
        ASSERT_EQ(png.height, side) << name;
        // The corners lie outside the dragon and show whatever is beneath the icon.
        const int last = side - 1;
        for (const auto& [x, y] : { std::pair { 0, 0 }, { last, 0 }, { 0, last }, { last, last } })
            EXPECT_EQ(png.at(x, y)[3], 0) << name << " at " << x << "," << y;
        // The middle is covered, and a good part of the icon is the dragon's solid green.
        EXPECT_EQ(png.at(side / 2, side / 2)[3], 255) << name;
        int green = 0;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                const std::uint8_t* p = png.at(x, y);
                green += p[3] == 255 && p[0] < 60 && p[1] > 100 && p[2] < 60 ? 1 : 0;
            }
        EXPECT_GT(green, side * side / 16) << name;
    }
}

} // namespace
} // namespace kelvaro
