// The scene's pictures: every file found and checked when the window is
// created, each pair decoded once at its first draw, every loaded resource
// released exactly once.
#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "GameFixture.h"
#include "game/ScenePictures.h"
#include "resources/BmpFile.h"
#include "resources/MemoryResourceModule.h"

namespace kelvaro {
namespace {

using testing_support::addFixtureResources;
using testing_support::FixtureGame;

// Builds ScenePictures on an in-memory module whose counts of loads, frees and bad frees show what
// was taken and given back. Loading and the header check belong to the constructor, decoding a
// picture with its mask to the first runsFor, and releasing to the destructor. The other two tests
// make the constructor or runsFor throw, and the counts must still balance after a failed
// construction.
TEST(ScenePictures, EveryPictureIsLoadedAtOnceButDecodedOnlyAtItsFirstDraw)
{
    MemoryResourceModule module;
    addFixtureResources(module, "front\n");
    {
        // The inner block ends the pictures before the module, so that the destructor's frees can
        // be counted below.
        const ScenePictures pictures(module);
        EXPECT_EQ(module.loadCount(), static_cast<int>(pictureCount));
        EXPECT_EQ(module.freeCount(), 0);
        EXPECT_EQ(pictures.decodedCount(), 0U);
        EXPECT_EQ(pictures[Picture::imgCage].width(), pictures.decode(Picture::imgCage).width());

        const SpriteRuns& cage = pictures.runsFor(pictures[Picture::imgCage], pictures[Picture::mskCage]);
        EXPECT_EQ(pictures.decodedCount(), 1U);
        // Comparing addresses proves that the second call hands back the kept object, not an equal
        // one decoded again.
        EXPECT_EQ(&pictures.runsFor(pictures[Picture::imgCage], pictures[Picture::mskCage]), &cage);
        EXPECT_EQ(pictures.decodedCount(), 1U);
        EXPECT_EQ(cage.width(), pictures[Picture::imgCage].width());
        EXPECT_EQ(cage.height(), pictures[Picture::imgCage].height());
    }
    EXPECT_EQ(module.freeCount(), static_cast<int>(pictureCount));
    EXPECT_EQ(module.badFreeCount(), 0);
}

// The page's module unpacks a picture's pixels only when it is locked whole,
// so the window's creation reads only headers, and a draw locks its own pair.
TEST(ScenePictures, APicturesPixelsAreLockedOnlyWhenItIsFirstDecoded)
{
    MemoryResourceModule module;
    addFixtureResources(module, "front\n");
    const ScenePictures pictures(module);
    const auto lockedPictures = [&] {
        std::vector<std::string_view> locked;
        for (std::size_t i = 0; i < pictureCount; ++i)
            if (module.lockCount(pictureName(static_cast<Picture>(i))) > 0)
                locked.push_back(pictureName(static_cast<Picture>(i)));
        return locked;
    };
    EXPECT_TRUE(lockedPictures().empty());
    pictures.runsFor(pictures[Picture::imgCage], pictures[Picture::mskCage]);
    EXPECT_EQ(lockedPictures(), (std::vector<std::string_view> { "imgCage", "mskCage" }));
    pictures.decode(Picture::imgRat);
    EXPECT_EQ(lockedPictures(), (std::vector<std::string_view> { "imgRat", "imgCage", "mskCage" }));
}

TEST(ScenePictures, EveryPictureIsSetAsideOnceAnyHasBeenReadAndOnlyThen)
{
    MemoryResourceModule module;
    addFixtureResources(module, "front\n");
    const ScenePictures pictures(module);
    const auto expectSetAside = [&](int times) {
        for (std::size_t i = 0; i < pictureCount; ++i)
            EXPECT_EQ(module.setAsideCount(pictureName(static_cast<Picture>(i))), times) << i;
    };
    // The headers have been read; nothing is set aside until the caller says.
    expectSetAside(0);
    pictures.setAsideFilesRead();
    expectSetAside(1);
    pictures.setAsideFilesRead();
    expectSetAside(1);
    // Two pairs decoded in one draw are given back together.
    const SpriteRuns& cage = pictures.runsFor(pictures[Picture::imgCage], pictures[Picture::mskCage]);
    pictures.runsFor(pictures[Picture::imgchain], pictures[Picture::mskChain]);
    expectSetAside(1);
    pictures.setAsideFilesRead();
    expectSetAside(2);
    // A pair decoded already is not read again, so nothing is set aside again.
    EXPECT_EQ(&pictures.runsFor(pictures[Picture::imgCage], pictures[Picture::mskCage]), &cage);
    pictures.setAsideFilesRead();
    expectSetAside(2);
    EXPECT_EQ(module.badFreeCount(), 0);
}

TEST(ScenePictures, TheFirstTickSetsAsideThePicturesItAndTheStartReadAndLaterTicksNone)
{
    FixtureGame game("front\n");
    game.run("start");
    EXPECT_EQ(game.resources.setAsideCount("imgCage"), 0);
    game.run("tick 1");
    EXPECT_EQ(game.resources.setAsideCount("imgCage"), 1);
    EXPECT_EQ(game.resources.setAsideCount("imgWizard2"), 1);
    game.run("tick 5");
    EXPECT_EQ(game.resources.setAsideCount("imgCage"), 1);
}

TEST(ScenePictures, AMissingPictureRaisesAndReleasesThoseLoadedBeforeIt)
{
    MemoryResourceModule module;
    addFixtureResources(module, "front\n", { "imgRat" });
    // A constructor that throws gets no destructor call for its own object, so the resources
    // loaded so far must be released on the way out.
    EXPECT_THROW(ScenePictures pictures(module), EResNotFound);
    // Without this, the next comparison would also pass as 0 equal to 0.
    EXPECT_GT(module.loadCount(), 0);
    EXPECT_EQ(module.freeCount(), module.loadCount());
    EXPECT_EQ(module.badFreeCount(), 0);
}

TEST(ScenePictures, ADamagedHeaderRaisesAtOnceAndABadColourIndexAtTheFirstDraw)
{
    BmpImage image;
    image.width = 3;
    image.height = 2;
    image.bitsPerPixel = 8;
    image.palette = { { 0, 0, 0 }, { 255, 255, 255 } };
    image.pixels = { 0, 1, 0, 1, 0, 1 };
    // Byte 10 of a BMP file begins the little-endian offset of its pixel data. That one byte is
    // the whole offset only while it is below 256, which the short palette allows. The write below
    // therefore hits a stored pixel, not the header.
    std::vector<std::uint8_t> file = writeBmp(image);
    // Entry 7 of a two-entry table.
    file[file[10]] = 7;
    {
        MemoryResourceModule module;
        // Added first, so that it is the cage's mask found.
        module.add("mskCage", "BITMAP", file);
        addFixtureResources(module, "front\n");
        const ScenePictures pictures(module);
        EXPECT_THROW(pictures.runsFor(pictures[Picture::imgCage], pictures[Picture::mskCage]), BmpError);
        EXPECT_NO_THROW(pictures.runsFor(pictures[Picture::imgchain], pictures[Picture::mskChain]));
    }
    // The copy still holds the bad index, but that index got through the constructor above, so the
    // throw below comes from the header byte.
    std::vector<std::uint8_t> header = file;
    header[28] = 5; // 5 bits per pixel
    MemoryResourceModule module;
    module.add("mskCage", "BITMAP", header);
    addFixtureResources(module, "front\n");
    EXPECT_THROW(ScenePictures pictures(module), BmpError);
    EXPECT_EQ(module.freeCount(), module.loadCount());
}

} // namespace
} // namespace kelvaro
