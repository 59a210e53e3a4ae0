#include <gtest/gtest.h>

#include <vector>

#include "PlainCompositor.h"

namespace kelvaro {
namespace {

constexpr std::uint32_t W = Bitmap32::white;
constexpr std::uint32_t K = Bitmap32::black;
constexpr std::uint32_t red = 0xFFFF0000U;
constexpr std::uint32_t blue = 0xFF0000FFU;
constexpr std::uint32_t grey = 0xFF808080U;

Bitmap32 filled(std::int32_t width, std::int32_t height, std::uint32_t color)
{
    return Bitmap32(width, height, color);
}

// A bitmap whose pixel (x, y) is 0xFF000000 | (y << 8) | x: every pixel tells where it came from.
Bitmap32 numbered(std::int32_t width, std::int32_t height)
{
    Bitmap32 b(width, height);
    for (std::int32_t y = 0; y < height; ++y)
        for (std::int32_t x = 0; x < width; ++x)
            b.setPixel(
                x, y, 0xFF000000U | (static_cast<std::uint32_t>(y) << 8U) | static_cast<std::uint32_t>(x));
    return b;
}

struct ClipCase {
    const char* name;
    std::int32_t x;
    std::int32_t y;
};

class CompositorClipping : public testing::TestWithParam<ClipCase> { };

// A 3 x 3 sprite with a black mask drawn onto a 5 x 4 white target: every
// target pixel must be the sprite pixel that lands on it, or stay white.
TEST_P(CompositorClipping, CopiesExactlyThePixelsThatLandInsideTheTarget)
{
    const ClipCase& c = GetParam();
    Bitmap32 target = filled(5, 4, W);
    const Bitmap32 image = numbered(3, 3);
    const Bitmap32 mask = filled(3, 3, K);
    PlainCompositor::drawMasked(target, c.x, c.y, image, mask, 0, 3, 3);
    for (std::int32_t y = 0; y < 4; ++y)
        for (std::int32_t x = 0; x < 5; ++x) {
            const std::int32_t sx = x - c.x;
            const std::int32_t sy = y - c.y;
            const bool inside = sx >= 0 && sx < 3 && sy >= 0 && sy < 3;
            EXPECT_EQ(target.pixel(x, y), inside ? image.pixel(sx, sy) : W) << "at " << x << "," << y;
        }
}

INSTANTIATE_TEST_SUITE_P(Cases, CompositorClipping,
    testing::Values(ClipCase { "inside", 1, 0 }, ClipCase { "pastLeft", -2, 1 },
        ClipCase { "pastTop", 1, -2 }, ClipCase { "pastRight", 4, 1 }, ClipCase { "pastBottom", 0, 3 },
        ClipCase { "pastTopLeft", -1, -1 }, ClipCase { "pastBottomRight", 3, 2 },
        ClipCase { "whollyLeft", -3, 0 }, ClipCase { "whollyAbove", 0, -3 }, ClipCase { "whollyRight", 5, 0 },
        ClipCase { "whollyBelow", 0, 4 }, ClipCase { "farAway", -2'000'000'000, 2'000'000'000 }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PlainCompositor, ASpriteWiderAndTallerThanTheTargetIsClippedOnEveryEdge)
{
    Bitmap32 target = filled(2, 2, W);
    const Bitmap32 image = numbered(6, 6);
    PlainCompositor::drawMasked(target, -2, -3, image, filled(6, 6, K), 0, 6, 6);
    EXPECT_EQ(target.pixel(0, 0), image.pixel(2, 3));
    EXPECT_EQ(target.pixel(1, 0), image.pixel(3, 3));
    EXPECT_EQ(target.pixel(0, 1), image.pixel(2, 4));
    EXPECT_EQ(target.pixel(1, 1), image.pixel(3, 4));
}

TEST(PlainCompositor, MaskedDrawIsBeneathAndMaskOrImageOnEveryChannel)
{
    struct Case {
        std::uint32_t beneath, mask, image, result;
    };
    const std::vector<Case> cases = {
        { red, K, blue, blue }, // opaque: the image replaces what lies beneath
        { red, W, K, red }, // transparent with a black image: unchanged
        { red, W, W, W }, // a white image under a white mask whitens whatever lies beneath
        { red, W, blue, 0xFFFF00FFU }, // a coloured image under a white mask mixes by OR
        { 0xFF336699U, 0xFF0F0F0FU, 0xFF100000U, 0xFF130609U }, // bit by bit per channel
        { grey, K, K, K }, // an opaque black sprite pixel
    };
    for (const Case& c : cases) {
        Bitmap32 target = filled(1, 1, c.beneath);
        PlainCompositor::drawMasked(target, 0, 0, filled(1, 1, c.image), filled(1, 1, c.mask), 0, 1, 1);
        EXPECT_EQ(target.pixel(0, 0), c.result) << std::hex << c.beneath << " " << c.mask << " " << c.image;
    }
}

TEST(PlainCompositor, DrawsTheSourceBandFromTheGivenTopRow)
{
    // A strip of three frames, two rows each: the frame starting at row 2 is the middle band.
    const Bitmap32 image = numbered(2, 6);
    Bitmap32 target = filled(2, 2, W);
    PlainCompositor::drawMasked(target, 0, 0, image, filled(2, 6, K), 2, 2, 2);
    EXPECT_EQ(target.pixel(0, 0), image.pixel(0, 2));
    EXPECT_EQ(target.pixel(1, 1), image.pixel(1, 3));
}

TEST(PlainCompositor, SourceRowsOutsideThePicturesDrawNothing)
{
    const Bitmap32 image = numbered(2, 2);
    Bitmap32 target = filled(2, 4, W);
    // The band starts one row above the picture and runs one row past it.
    PlainCompositor::drawMasked(target, 0, 0, image, filled(2, 2, K), -1, 2, 4);
    EXPECT_EQ(target.pixel(0, 0), W);
    EXPECT_EQ(target.pixel(0, 1), image.pixel(0, 0));
    EXPECT_EQ(target.pixel(1, 2), image.pixel(1, 1));
    EXPECT_EQ(target.pixel(0, 3), W);
}

TEST(PlainCompositor, FillAndCopyCoverTheWholeBitmap)
{
    Bitmap32 work = numbered(7, 5);
    PlainCompositor::fill(work, W);
    for (std::int32_t y = 0; y < 5; ++y)
        for (std::int32_t x = 0; x < 7; ++x)
            ASSERT_EQ(work.pixel(x, y), W);
    const Bitmap32 source = numbered(7, 5);
    PlainCompositor::copy(source, work);
    for (std::int32_t y = 0; y < 5; ++y)
        for (std::int32_t x = 0; x < 7; ++x)
            ASSERT_EQ(work.pixel(x, y), source.pixel(x, y));
    Bitmap32 narrow = filled(3, 2, W);
    PlainCompositor::copy(source, narrow);
    EXPECT_EQ(narrow.pixel(2, 1), source.pixel(2, 1));
}

} // namespace
} // namespace kelvaro
