// The program icon: MAINICON.ico is one 32 x 32 16-colour image of the standard
// table with no transparent pixels, and the PNG icons have their sizes.

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "PictureTestSupport.h"
#include "resources/BmpFile.h"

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

TEST(ProgramIcon, DesktopIconsComeInEverySizeAsPng)
{
    for (const int side : { 16, 32, 48, 64, 128, 256 }) {
        const std::string name = std::to_string(side) + "x" + std::to_string(side);
        const std::vector<std::uint8_t> png = assetBytes("icons/hicolor/" + name + "/apps/kelvaro.png");
        ASSERT_GE(png.size(), 24U) << name;
        const std::vector<std::uint8_t> signature = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n' };
        EXPECT_TRUE(std::equal(signature.begin(), signature.end(), png.begin())) << name;
        const auto be32 = [&](std::size_t at) {
            return (std::uint32_t { png[at] } << 24) | (std::uint32_t { png[at + 1] } << 16)
                | (std::uint32_t { png[at + 2] } << 8) | png[at + 3];
        };
        EXPECT_EQ(std::string(png.begin() + 12, png.begin() + 16), "IHDR") << name;
        EXPECT_EQ(be32(16), static_cast<std::uint32_t>(side)) << name;
        EXPECT_EQ(be32(20), static_cast<std::uint32_t>(side)) << name;
    }
}

} // namespace
} // namespace kelvaro
