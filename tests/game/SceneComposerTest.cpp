// The work image's deferred, row-by-row drawing must give exactly the pixels of
// drawing every operation at once with the plain masked draw.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "PlainCompositor.h"
#include "game/SceneComposer.h"
#include "game/SpriteRuns.h"

namespace kelvaro {
namespace {

constexpr std::uint32_t W = Bitmap32::white;
constexpr std::uint32_t K = Bitmap32::black;

// A picture pair with long and short stretches of every kind of pixel: kept
// (white mask, black image), whitened (white image), copied (black mask),
// ORed (white mask, coloured image) and blended (coloured mask).
struct Pair {
    Bitmap32 image;
    Bitmap32 mask;
};

Pair randomPair(std::mt19937& random, std::int32_t width, std::int32_t height)
{
    Pair pair { Bitmap32(width, height), Bitmap32(width, height) };
    std::uniform_int_distribution<int> kind(0, 4);
    std::uniform_int_distribution<int> stretch(1, 60);
    std::uniform_int_distribution<std::uint32_t> colour(0, 0xFFFFFF);
    for (std::int32_t y = 0; y < height; ++y) {
        std::int32_t x = 0;
        while (x < width) {
            const int k = kind(random);
            const std::int32_t end = std::min(width, x + stretch(random));
            for (; x < end; ++x) {
                std::uint32_t ink = K;
                std::uint32_t hole = W;
                if (k == 1)
                    ink = W;
                else if (k == 2) {
                    ink = 0xFF000000U | colour(random);
                    hole = K;
                } else if (k == 3) {
                    ink = 0xFF000000U | colour(random);
                    hole = 0xFF000000U | colour(random);
                } else if (k == 4) {
                    ink = 0xFF000000U | colour(random);
                }
                pair.image.setPixel(x, y, ink);
                pair.mask.setPixel(x, y, hole);
            }
        }
    }
    return pair;
}

struct Draw {
    std::int32_t x, y, pair, top, height;
};

void expectSame(const Bitmap32& actual, const Bitmap32& expected, const std::string& when)
{
    ASSERT_EQ(actual.width(), expected.width());
    ASSERT_EQ(actual.height(), expected.height());
    for (std::int32_t y = 0; y < expected.height(); ++y)
        for (std::int32_t x = 0; x < expected.width(); ++x)
            ASSERT_EQ(actual.pixel(x, y), expected.pixel(x, y)) << when << " at " << x << "," << y;
}

TEST(SceneComposer, DeferredDrawingGivesThePixelsOfThePlainMaskedDraw)
{
    std::mt19937 random(5);
    std::vector<Pair> pairs;
    for (int i = 0; i < 4; ++i)
        pairs.push_back(randomPair(random, 40 + 17 * i, 90 + 30 * i));
    std::vector<SpriteRuns> runs;
    for (const Pair& p : pairs)
        runs.emplace_back(p.image, p.mask);

    const std::int32_t width = 120;
    const std::int32_t height = 80;
    SceneComposer composer;
    composer.resize(width, height);
    Bitmap32 expected(width, height);
    Bitmap32 scene(width, height, 0xFF123456U);
    std::uniform_int_distribution<int> position(-150, 150);
    std::uniform_int_distribution<int> which(0, 3);
    for (int round = 0; round < 60; ++round) {
        // Each round is a tick: sometimes cleared first, sometimes drawn on top
        // of the last one.
        if (round % 3 != 2) {
            composer.fill(W);
            PlainCompositor::fill(expected, W);
        }
        const int draws = 1 + round % 7;
        for (int d = 0; d < draws; ++d) {
            const int p = which(random);
            const Draw draw { position(random) / 2, position(random) / 2, p,
                std::uniform_int_distribution<int>(-20, pairs[p].image.height())(random), 10 + round };
            composer.draw(draw.x, draw.y, runs[p], draw.top, pairs[p].mask.width(), draw.height);
            PlainCompositor::drawMasked(expected, draw.x, draw.y, pairs[p].image, pairs[p].mask, draw.top,
                pairs[p].mask.width(), draw.height);
        }
        if (round % 5 == 4)
            expectSame(composer.image(), expected, "reading round " + std::to_string(round));
        composer.present(scene);
        expectSame(scene, expected, "presenting round " + std::to_string(round));
        if (HasFatalFailure())
            return;
    }
    expectSame(composer.image(), expected, "at the end");
}

TEST(SceneComposer, TicksThatChangeOneSpriteGiveThePixelsOfThePlainMaskedDraw)
{
    // As the game's ticks do: the scene cleared and the same few sprites drawn
    // again, one of them moved, turned to another frame, left out or added
    // back, or nothing changed at all.
    std::mt19937 random(17);
    std::vector<Pair> pairs;
    for (int i = 0; i < 4; ++i)
        pairs.push_back(randomPair(random, 30 + 11 * i, 60 + 20 * i));
    std::vector<SpriteRuns> runs;
    for (const Pair& p : pairs)
        runs.emplace_back(p.image, p.mask);
    const std::int32_t width = 100;
    const std::int32_t height = 90;
    SceneComposer composer;
    composer.resize(width, height);
    Bitmap32 scene(width, height);
    std::vector<Draw> draws;
    for (int p = 0; p < 4; ++p)
        draws.push_back({ 20 * p - 10, 10 * p - 5, p, 0, 30 });
    std::vector<bool> shown(draws.size(), true);
    std::uniform_int_distribution<int> change(0, 5);
    std::uniform_int_distribution<int> which(0, 3);
    std::uniform_int_distribution<int> step(-12, 12);
    for (int tick = 0; tick < 200; ++tick) {
        Draw& d = draws[static_cast<std::size_t>(which(random))];
        switch (change(random)) {
        case 0:
            d.x += step(random);
            break;
        case 1:
            d.y += step(random);
            break;
        case 2:
            d.top = std::uniform_int_distribution<int>(0, pairs[d.pair].image.height() - d.height)(random);
            break;
        case 3:
            shown[static_cast<std::size_t>(d.pair)] = !shown[static_cast<std::size_t>(d.pair)];
            break;
        default:
            break;
        }
        composer.fill(W);
        Bitmap32 expected(width, height);
        for (const Draw& draw : draws) {
            if (!shown[static_cast<std::size_t>(draw.pair)])
                continue;
            const Pair& pair = pairs[static_cast<std::size_t>(draw.pair)];
            composer.draw(draw.x, draw.y, runs[static_cast<std::size_t>(draw.pair)], draw.top,
                pair.mask.width(), draw.height);
            PlainCompositor::drawMasked(
                expected, draw.x, draw.y, pair.image, pair.mask, draw.top, pair.mask.width(), draw.height);
        }
        composer.present(scene);
        expectSame(scene, expected, "tick " + std::to_string(tick));
        if (HasFatalFailure())
            return;
    }
}

TEST(SceneComposer, ManyPendingDrawsAndAFreshScene)
{
    std::mt19937 random(9);
    const Pair pair = randomPair(random, 30, 30);
    const SpriteRuns runs(pair.image, pair.mask);
    SceneComposer composer;
    composer.resize(50, 40);
    Bitmap32 expected(50, 40);
    // More draws than are ever kept pending.
    for (int i = 0; i < 100; ++i) {
        composer.draw(i % 45 - 10, i % 33 - 8, runs, 0, 30, 30);
        PlainCompositor::drawMasked(expected, i % 45 - 10, i % 33 - 8, pair.image, pair.mask, 0, 30, 30);
    }
    Bitmap32 first(50, 40, K);
    composer.present(first);
    expectSame(first, expected, "first scene");
    // A second scene bitmap, never presented to before, gets the same picture.
    Bitmap32 second(50, 40, K);
    composer.present(second);
    expectSame(second, expected, "second scene");
    // A scene of another size gets what fits.
    Bitmap32 small(20, 10, K);
    composer.present(small);
    for (std::int32_t y = 0; y < 10; ++y)
        for (std::int32_t x = 0; x < 20; ++x)
            ASSERT_EQ(small.pixel(x, y), expected.pixel(x, y));
}

TEST(SceneComposer, ATickPresentedToAnotherSceneBitmapIsComposedThereInFull)
{
    // What the composer knows of the last scene it wrote holds for that bitmap
    // only: a second bitmap of the same size gets the whole tick, whether the
    // tick repeats the last one or moves a sprite.
    std::mt19937 random(23);
    const Pair pair = randomPair(random, 30, 30);
    const SpriteRuns runs(pair.image, pair.mask);
    struct Case {
        const char* what;
        std::int32_t secondX;
    };
    const Case cases[] = {
        { "the same tick again", 5 },
        { "one sprite moved", 9 },
    };
    for (const Case& c : cases) {
        SceneComposer composer;
        composer.resize(50, 40);
        Bitmap32 first(50, 40);
        composer.fill(W);
        composer.draw(5, 5, runs, 0, 30, 30);
        composer.present(first);
        Bitmap32 second(50, 40, K);
        composer.fill(W);
        composer.draw(c.secondX, 5, runs, 0, 30, 30);
        EXPECT_TRUE(composer.present(second)) << c.what;
        Bitmap32 expected(50, 40);
        PlainCompositor::drawMasked(expected, c.secondX, 5, pair.image, pair.mask, 0, 30, 30);
        expectSame(second, expected, c.what);
        EXPECT_EQ(composer.changedRows(), (RowSpan { 0, 40 })) << c.what;
    }
}

TEST(SceneComposer, APresentReportsTheRowsFromTheFirstToTheLastItChanged)
{
    // A sprite of solid black through a black mask: rows 5 to 12 of a white scene.
    const Pair solid { Bitmap32(10, 8, K), Bitmap32(10, 8, K) };
    const SpriteRuns runs(solid.image, solid.mask);
    SceneComposer composer;
    composer.resize(40, 30);
    Bitmap32 scene(40, 30);
    composer.fill(W);
    composer.draw(3, 5, runs, 0, 10, 8);
    ASSERT_TRUE(composer.present(scene));
    EXPECT_EQ(composer.changedRows(), (RowSpan { 5, 13 }));

    struct Case {
        const char* what;
        std::int32_t y;
        RowSpan rows;
    };
    // Each case moves the sprite from where the one before left it.
    const Case cases[] = {
        { "the same place again", 5, {} },
        { "two rows down: the two it left and the two it took", 7, { 5, 15 } },
        { "partly off the bottom edge", 25, { 7, 30 } },
        { "off the top edge", -4, { 0, 30 } },
    };
    for (const Case& c : cases) {
        composer.fill(W);
        composer.draw(3, c.y, runs, 0, 10, 8);
        EXPECT_EQ(composer.present(scene), !c.rows.empty()) << c.what;
        EXPECT_EQ(composer.changedRows(), c.rows) << c.what;
    }
    // A present onto a scene of another size reports the rows it wrote.
    Bitmap32 other(40, 10, K);
    composer.fill(W);
    composer.present(other);
    EXPECT_EQ(composer.changedRows(), (RowSpan { 0, 10 }));
}

TEST(SceneComposer, APresentSaysWhetherTheSceneChanged)
{
    std::mt19937 random(11);
    const Pair pair = randomPair(random, 30, 30);
    const SpriteRuns runs(pair.image, pair.mask);
    SceneComposer composer;
    composer.resize(50, 40);
    Bitmap32 scene(50, 40);
    composer.fill(W);
    EXPECT_FALSE(composer.present(scene)) << "white onto white";
    composer.fill(W);
    composer.draw(5, 5, runs, 0, 30, 30);
    EXPECT_TRUE(composer.present(scene));
    composer.fill(W);
    composer.draw(5, 5, runs, 0, 30, 30);
    EXPECT_FALSE(composer.present(scene)) << "the same tick again";
    Bitmap32 expected(50, 40);
    PlainCompositor::drawMasked(expected, 5, 5, pair.image, pair.mask, 0, 30, 30);
    expectSame(scene, expected, "the scene after the same tick");
    expectSame(composer.image(), expected, "the work image after the same tick");
    // Read back in between, the same tick is composed again and still changes nothing.
    composer.fill(W);
    composer.draw(5, 5, runs, 0, 30, 30);
    EXPECT_FALSE(composer.present(scene));
    // The same draws on top of the last scene, without a clear, are carried out.
    composer.draw(5, 5, runs, 0, 30, 30);
    PlainCompositor::drawMasked(expected, 5, 5, pair.image, pair.mask, 0, 30, 30);
    composer.present(scene);
    expectSame(scene, expected, "drawn over the last scene");
    composer.fill(W);
    composer.draw(6, 5, runs, 0, 30, 30);
    EXPECT_TRUE(composer.present(scene)) << "moved one pixel";
    Bitmap32 small(20, 10, K);
    EXPECT_TRUE(composer.present(small));
    EXPECT_FALSE(composer.present(small));
}

// A work image with nothing drawn on it, as at the start's first present, is
// white: onto a scene that is white already it changes nothing, and onto one
// that is not it whitens exactly the rows that were not, and reports them.
TEST(SceneComposer, AWorkImageWithNothingDrawnPresentsWhite)
{
    struct Case {
        const char* what;
        std::vector<int> inkedRows;
        RowSpan changed;
    };
    const Case cases[] = {
        { "a white scene", {}, {} },
        { "one inked row", { 7 }, { 7, 8 } },
        { "the first and the last rows", { 0, 39 }, { 0, 40 } },
        { "rows in the middle", { 12, 20 }, { 12, 21 } },
    };
    for (const Case& c : cases) {
        SceneComposer composer;
        composer.resize(50, 40);
        Bitmap32 scene(50, 40);
        for (int row : c.inkedRows)
            scene.setPixel(row % 50, row, 0xFF102030U);
        EXPECT_EQ(composer.present(scene), !c.inkedRows.empty()) << c.what;
        EXPECT_EQ(composer.changedRows().begin, c.changed.begin) << c.what;
        EXPECT_EQ(composer.changedRows().end, c.changed.end) << c.what;
        expectSame(scene, Bitmap32(50, 40), c.what);
        // What was presented is the work image's content from then on.
        const Bitmap32 ink(2, 2, 0xFF000000U);
        const SpriteRuns runs(ink, ink);
        composer.draw(0, 0, runs, 0, 2, 2);
        EXPECT_TRUE(composer.present(scene)) << c.what;
        EXPECT_EQ(scene.pixel(0, 0), 0xFF000000U) << c.what;
        EXPECT_EQ(scene.pixel(2, 0), W) << c.what;
    }
}

TEST(SpriteRuns, CoverEveryColumnOfEveryRowInOrder)
{
    std::mt19937 random(3);
    const Pair pair = randomPair(random, 77, 20);
    const SpriteRuns runs(pair.image, pair.mask);
    for (std::int32_t y = 0; y < 20; ++y) {
        std::int32_t next = 0;
        for (const SpriteRuns::Run& run : runs.row(y)) {
            EXPECT_EQ(run.begin, next);
            EXPECT_LT(run.begin, run.end);
            next = run.end;
        }
        EXPECT_EQ(next, 77);
    }
}

TEST(SpriteRuns, KeepOnlyThePixelsTheirKindNeeds)
{
    // One row of five stretches of 40: kept, under a black mask, white, under a
    // coloured mask, and coloured under a white mask.
    Bitmap32 image(200, 1, K);
    Bitmap32 mask(200, 1, W);
    for (std::int32_t x = 40; x < 80; ++x) {
        image.setPixel(x, 0, 0xFF000000U | static_cast<std::uint32_t>(x));
        mask.setPixel(x, 0, K);
    }
    for (std::int32_t x = 80; x < 120; ++x)
        image.setPixel(x, 0, W);
    for (std::int32_t x = 120; x < 160; ++x) {
        image.setPixel(x, 0, 0xFF000000U | static_cast<std::uint32_t>(x << 8));
        mask.setPixel(x, 0, 0xFF00FF00U);
    }
    for (std::int32_t x = 160; x < 200; ++x)
        image.setPixel(x, 0, 0xFF000000U | static_cast<std::uint32_t>(x << 16));
    const SpriteRuns runs(image, mask);
    const auto row = runs.row(0);
    ASSERT_EQ(row.size(), 5U);
    using Kind = SpriteRuns::Kind;
    const Kind kinds[] = { Kind::Keep, Kind::Copy, Kind::White, Kind::Blend, Kind::Or };
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(row[i].kind, kinds[i]) << i;
        EXPECT_EQ(row[i].begin, static_cast<std::int32_t>(40 * i));
        EXPECT_EQ(row[i].end, static_cast<std::int32_t>(40 * i + 40));
    }
    for (std::int32_t x = 0; x < 40; ++x) {
        EXPECT_EQ(runs.ink()[row[1].inkAt + x], image.pixel(40 + x, 0));
        EXPECT_EQ(runs.ink()[row[3].inkAt + x], image.pixel(120 + x, 0));
        EXPECT_EQ(runs.holes()[row[3].holeAt + x], mask.pixel(120 + x, 0));
        EXPECT_EQ(runs.ink()[row[4].inkAt + x], image.pixel(160 + x, 0));
    }
    // Image pixels of the copied, blended and ORed runs, mask pixels of the
    // blended one only, and the row's class.
    EXPECT_EQ(runs.bytes(),
        5 * sizeof(SpriteRuns::Run) + 2 * sizeof(std::uint32_t) + (120 + 40) * sizeof(std::uint32_t)
            + sizeof(std::int32_t));
}

TEST(SpriteRuns, RowsThatDrawTheSamePixelsShareTheirFirstRowAsClass)
{
    // Rows 0, 2 and 4 alike, row 1 another, row 3 as row 1 but for one mask
    // pixel of a blended stretch, row 5 as row 1 but for one image pixel.
    Bitmap32 image(8, 6, W);
    Bitmap32 mask(8, 6, W);
    for (std::int32_t y = 0; y < 6; ++y)
        for (std::int32_t x = 0; x < 8; ++x) {
            const bool odd = y % 2 == 1;
            image.setPixel(x, y, odd ? 0xFF102030U + static_cast<std::uint32_t>(x) : K);
            mask.setPixel(x, y, odd ? 0xFF808080U : W);
        }
    mask.setPixel(2, 3, 0xFF707070U);
    image.setPixel(6, 5, 0xFF405060U);
    const SpriteRuns runs(image, mask);
    const std::int32_t classes[] = { 0, 1, 0, 3, 0, 5 };
    for (std::int32_t y = 0; y < 6; ++y)
        EXPECT_EQ(runs.rowClass(y), classes[y]) << "row " << y;
}

TEST(SpriteRuns, RowsOfOneClassHoldTheirRunsAndPixelsOnce)
{
    // Four frames of three rows, alike but for one pixel in the middle row of
    // frame 2. Every row: 20 columns under a black mask, 20 coloured ones under
    // a white mask, so two runs of 20 image pixels each.
    Bitmap32 image(40, 12, K);
    Bitmap32 mask(40, 12, W);
    for (std::int32_t y = 0; y < 12; ++y)
        for (std::int32_t x = 0; x < 40; ++x) {
            image.setPixel(x, y, 0xFF000000U | static_cast<std::uint32_t>((y % 3 + 1) << 8 | x));
            mask.setPixel(x, y, x < 20 ? K : W);
        }
    image.setPixel(5, 7, 0xFF405060U);
    const SpriteRuns strip(image, mask);
    for (std::int32_t y = 0; y < 12; ++y) {
        const std::int32_t held = y == 7 ? 7 : y % 3;
        ASSERT_EQ(strip.rowClass(y), held) << "row " << y;
        ASSERT_EQ(strip.row(y).size(), 2U) << "row " << y;
        EXPECT_EQ(strip.row(y).data(), strip.row(held).data()) << "row " << y;
        for (std::int32_t x = 0; x < 20; ++x)
            EXPECT_EQ(strip.ink()[strip.row(y)[0].inkAt + x], image.pixel(x, y)) << x << ", " << y;
    }
    // Four rows' runs and pixels; every row has its place of runs and its class.
    EXPECT_EQ(strip.bytes(),
        4 * 2 * sizeof(SpriteRuns::Run) + 4 * 40 * sizeof(std::uint32_t)
            + 12 * (2 * sizeof(std::uint32_t) + sizeof(std::int32_t)));
}

TEST(SpriteRuns, ShortKeptAndWhiteStretchesAreORedAndShortPlainOnesBlended)
{
    // 10 kept, 10 white, 40 coloured under a white mask, then 3 under a black mask.
    Bitmap32 image(63, 1, K);
    Bitmap32 mask(63, 1, W);
    for (std::int32_t x = 10; x < 20; ++x)
        image.setPixel(x, 0, W);
    for (std::int32_t x = 20; x < 63; ++x)
        image.setPixel(x, 0, 0xFF102030U);
    for (std::int32_t x = 60; x < 63; ++x)
        mask.setPixel(x, 0, K);
    const SpriteRuns runs(image, mask);
    const auto row = runs.row(0);
    ASSERT_EQ(row.size(), 2U);
    EXPECT_EQ(row[0].kind, SpriteRuns::Kind::Or);
    EXPECT_EQ(row[0].end, 60);
    EXPECT_EQ(row[1].kind, SpriteRuns::Kind::Blend);
    EXPECT_EQ(row[1].end, 63);
}

} // namespace
} // namespace kelvaro
