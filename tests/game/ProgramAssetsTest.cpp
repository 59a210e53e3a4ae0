// The game on the program's own resources: the built-in word list, the real
// pictures composed pixel by pixel against a plain reference, and the real
// sound bank playing through the simulated audio clock.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>

#include "game/SceneConstants.h"
#include "game/ScenePictures.h"
#include "game/Utf8.h"
#include "platform/headless/sim/ProgramSim.h"
#include "resources/BmpFile.h"
#include "resources/Resources.h"
#include "services/Random.h"
#include "tests/support/ScratchDir.h"

namespace kelvaro {
namespace {

// Starts the whole simulated program afresh for each test, in an empty scratch folder and with a
// fixed seed. The tests then either call the form directly or send it script lines through run(),
// and read the form's fields or the logged events.
class ProgramGame : public testing::Test {
protected:
    void SetUp() override
    {
        // The seed and the folder must both be in place before start(), because the program is
        // launched there and takes its word list from the current folder.
        setFixedSeed(99);
        // No wlist.txt here: the built-in list is used.
        m_previous = std::filesystem::current_path();
        m_folder = support::makeScratchDir("kelvaro-program-");
        std::filesystem::current_path(m_folder);
        sim.driver().start();
        // A fatal failure in SetUp keeps the test body from running, so no test uses a form that
        // never started. The program's output so far is shown as the reason.
        ASSERT_TRUE(sim.driver().hasWindow()) << out.str();
        ASSERT_TRUE(form().started()) << out.str();
    }
    void TearDown() override
    {
        setFixedSeed(std::nullopt);
        // The process steps out of the scratch folder before it is deleted, since some platforms
        // refuse to remove the current directory.
        std::filesystem::current_path(m_previous);
        std::filesystem::remove_all(m_folder);
    }
    TfMain& form() { return sim.driver().form(); }
    std::string run(const std::string& script)
    {
        // The output stream grows for the whole test, so its length is noted first and only the
        // text that this script added is returned. A test can therefore search the result without
        // finding events of earlier runs.
        const std::size_t before = out.str().size();
        std::istringstream in(script);
        std::ostringstream errors;
        EXPECT_EQ(sim.driver().runScript(in, errors), 0) << errors.str();
        return out.str().substr(before);
    }

    // Must stay declared before sim, which is constructed with it: members are built in this order
    // and destroyed in reverse, so the stream outlives the simulation that uses it.
    std::ostringstream out;
    ProgramSim sim { out };

private:
    std::filesystem::path m_previous;
    std::filesystem::path m_folder;
};

TEST_F(ProgramGame, TheBuiltInListHoldsItsEntriesInOrder)
{
    const WordList& words = form().words();
    ASSERT_EQ(words.count(), 144U);
    EXPECT_EQ(words.entry(0), U"front");
    EXPECT_EQ(words.entry(31), U"party");
    EXPECT_EQ(words.entry(66), U"Sunday");
    EXPECT_EQ(words.entry(143), U"computer");
    std::set<std::u32string> distinct;
    for (std::size_t i = 0; i < words.count(); ++i)
        distinct.insert(words.entry(i));
    // Ten of the 144 entries repeat another one exactly, so a count of entries alone would not
    // notice if a repeat were lost and a new word put in its place.
    EXPECT_EQ(distinct.size(), 134U);
}

TEST_F(ProgramGame, ThePicturesHaveTheirStripSizes)
{
    const ScenePictures& p = form().pictures();
    struct Size {
        Picture picture;
        std::int32_t width, height;
    };
    // The strip heights are whole numbers of the bands that referenceScene() cuts: 800 is four
    // frames of 200 rows, 512 is four of 128, and 1280 is ten of 128.
    for (const Size& s : { Size { Picture::imgDragon1, 184, 800 }, Size { Picture::imgDragon2, 153, 800 },
             Size { Picture::imgDragon3, 363, 800 }, Size { Picture::imgDragon4, 324, 800 },
             Size { Picture::imgRat, 120, 512 }, Size { Picture::mskRat, 120, 512 },
             Size { Picture::imgWizard1, 108, 512 }, Size { Picture::mskWizard2, 108, 1280 },
             Size { Picture::imgCage, 360, 200 }, Size { Picture::mskChain, 7, 160 } }) {
        EXPECT_EQ(p[s.picture].width(), s.width) << pictureName(s.picture);
        EXPECT_EQ(p[s.picture].height(), s.height) << pictureName(s.picture);
    }
}

// A picture decoded the plain way, one colour-table look-up per pixel, once.
const Bitmap32& plainPicture(Picture picture)
{
    // Shared by all tests in the process, so a picture is decoded once. References into a std::map
    // stay valid when entries are added, which lets referenceScene() hold an image and its mask
    // together.
    static std::map<Picture, Bitmap32> decoded;
    auto it = decoded.find(picture);
    if (it == decoded.end()) {
        const BmpImage bmp = readBmp(resourceBytes(pictureName(picture), "BITMAP"));
        Bitmap32 bitmap(bmp.width, bmp.height);
        // The top byte is forced to 0xFF in images and masks alike. Pixels are compared as whole
        // 32-bit values, so that byte has to agree as well.
        for (std::int32_t y = 0; y < bmp.height; ++y)
            for (std::int32_t x = 0; x < bmp.width; ++x)
                bitmap.setPixel(x, y, 0xFF000000U | bmp.rgbAt(x, y));
        it = decoded.emplace(picture, std::move(bitmap)).first;
    }
    return it->second;
}

// The scene as a plain per-pixel loop draws it from the state before a tick.
Bitmap32 referenceScene(const TfMain& f)
{
    Bitmap32 scene(scene::sceneWidth, scene::sceneHeight);
    const auto draw = [&](std::int32_t x, std::int32_t y, const ScenePicture& imagePicture,
                          const ScenePicture& maskPicture, std::int32_t top, std::int32_t height) {
        const Bitmap32& image = plainPicture(imagePicture.picture);
        const Bitmap32& mask = plainPicture(maskPicture.picture);
        // The mask's width sets the columns for both pictures, and the same coordinates index
        // both, so an image must be at least as large as its mask.
        for (std::int32_t r = 0; r < height; ++r)
            for (std::int32_t c = 0; c < mask.width(); ++c) {
                const std::int32_t dx = x + c;
                const std::int32_t dy = y + r;
                if (dx < 0 || dy < 0 || dx >= scene.width() || dy >= scene.height())
                    continue;
                scene.setPixel(
                    dx, dy, (scene.pixel(dx, dy) & mask.pixel(c, top + r)) | image.pixel(c, top + r));
            }
    };
    // The wizard's array holds images first and their masks two places further on. Frames are
    // stacked from the bottom up: in a strip of 512 rows frame 0 starts at row 384 and frame 3 at
    // row 0.
    const ScenePicture& wizard = *f.WizardPictures[f.WizardIndex];
    draw(f.WizardX, f.WizardY, wizard, *f.WizardPictures[f.WizardIndex + 2],
        wizard.height() - (f.WizardFrame + 1) * 128, 128);
    // The rat's frames are 128 rows high and those of the other creatures 200, so frame 0 of an
    // 800-row strip starts at row 600.
    const std::int32_t h = f.ActorIndex == scene::rat ? 128 : 200;
    const ScenePicture& actor = *f.ActorPictures[f.ActorIndex];
    draw(f.ActorX, f.ActorY, actor, *f.ActorMasks[f.ActorIndex], actor.height() - (f.ActorFrame + 1) * h, h);
    const ScenePictures& p = f.pictures();
    // The order of the draws matters, as later ones cover earlier ones: the cage lies over the
    // creature. The chain hangs from the cage's position, so a cage at (4, 128) puts it at (181,
    // -32).
    draw(f.CageX, f.CageY, p[Picture::imgCage], p[Picture::mskCage], 0, 200);
    draw(f.CageX + 177, f.CageY - 160, p[Picture::imgchain], p[Picture::mskChain], 0, 160);
    return scene;
}

void expectSameScene(const Bitmap32& actual, const Bitmap32& expected, const std::string& when)
{
    ASSERT_EQ(actual.width(), expected.width());
    ASSERT_EQ(actual.height(), expected.height());
    int differences = 0;
    // Every differing pixel is counted but only the first three are printed, so a wholly wrong
    // scene does not flood the log. The counter is raised only when the pixels differ, because &&
    // stops at the first false operand.
    for (std::int32_t y = 0; y < expected.height(); ++y)
        for (std::int32_t x = 0; x < expected.width(); ++x)
            if (actual.pixel(x, y) != expected.pixel(x, y) && ++differences <= 3)
                ADD_FAILURE() << when << ": pixel " << x << "," << y << " is " << std::hex
                              << actual.pixel(x, y) << ", expected " << expected.pixel(x, y);
    EXPECT_EQ(differences, 0) << when;
}

TEST_F(ProgramGame, EveryTickComposesTheSceneAsThePlainPerPixelRuleDoes)
{
    // Ten letters that the word does not hold.
    const std::u32string word = lowerAsciiLetters(form().MagicWord);
    int wrong = 0;
    for (char32_t c = U'a'; c <= U'z' && wrong < 10; ++c)
        if (word.find(c) == std::u32string::npos) {
            // Tiles are numbered in alphabetical order from firstTile, so the letter's distance
            // from 'a' gives its tile.
            form().PanelClick(static_cast<int>(c - U'a') + scene::firstTile);
            ++wrong;
        }
    // Each wrong letter lifts the target by 20 pixels, so ten take it from 128 to -72.
    ASSERT_EQ(form().CageTargetY, -72);
    // Through the caged dragon, the escape, the burning wand and the end.
    for (int tick = 1; tick <= 158; ++tick) {
        // The expected scene has to be built before the tick runs, because a tick draws the state
        // it finds and then moves it on. Built afterwards, it would be one step ahead.
        const Bitmap32 expected = referenceScene(form());
        run("tick 1");
        // Besides every ninth tick, those around the changes are compared. The dragon escapes in
        // tick 99 and is first drawn free in tick 100; the wand starts burning in tick 119 and is
        // first drawn so in tick 120.
        if (tick % 9 == 1 || tick == 99 || tick == 100 || tick == 120 || tick == 158)
            expectSameScene(form().sceneImage(), expected, "tick " + std::to_string(tick));
        if (HasFailure())
            return;
    }
}

TEST_F(ProgramGame, APairIsDecodedAtItsFirstDrawIntoLessThanItsImageAsA32BitBitmap)
{
    const ScenePictures& p = form().pictures();
    EXPECT_EQ(p.decodedCount(), 0U);
    run("tick 1");
    // The wizard, the creature, the cage and the chain.
    ASSERT_EQ(p.decodedCount(), 4U);
    std::size_t imageBytes = 0;
    for (const ScenePicture* image : { form().WizardPictures[form().WizardIndex],
             form().ActorPictures[form().ActorIndex], &p[Picture::imgCage], &p[Picture::imgchain] })
        imageBytes
            += static_cast<std::size_t>(image->width()) * static_cast<std::size_t>(image->height()) * 4;
    // The left side covers images and masks of the four pairs, the right side the images alone at
    // four bytes a pixel, so a decoded pair has to be smaller than half its plain form.
    EXPECT_LT(p.decodedBytes(), imageBytes);
    run("tick 20");
    // No guess has been made, so the same four pairs are still on show and nothing more may be
    // decoded.
    EXPECT_EQ(p.decodedCount(), 4U);
}

TEST_F(ProgramGame, TheRatIsComposedAsThePlainPerPixelRuleDoes)
{
    const std::u32string word = form().MagicWord;
    // Letters that occur twice in the word are clicked twice; the second click counts for nothing
    // and does not hinder the win.
    for (char32_t c : word)
        form().PanelClick(static_cast<int>(lowerAsciiLetter(c) - U'a') + scene::firstTile);
    ASSERT_TRUE(form().WordFound);
    for (int tick = 1; tick <= 20; ++tick) {
        const Bitmap32 expected = referenceScene(form());
        run("tick 1");
        expectSameScene(form().sceneImage(), expected, "tick " + std::to_string(tick));
    }
}

TEST_F(ProgramGame, TheWailingDragonsCryRestartsWhenItHasEnded)
{
    // The creature changes from game to game, so new games are started until the wailing dragon
    // comes up. The limit of 200 turns a creature that never appears into a failure instead of an
    // endless loop.
    for (int i = 0; i < 200 && form().ActorIndex != scene::wailingDragon; ++i)
        form().NewClick();
    ASSERT_EQ(form().ActorIndex, scene::wailingDragon);
    const std::string first = run("tick 1\nstate");
    EXPECT_NE(first.find("{\"event\":\"sound\",\"op\":\"nostop\",\"name\":\"CRY\",\"started\":true}"),
        std::string::npos)
        << first;
    EXPECT_NE(first.find("\"playing\":\"CRY\""), std::string::npos) << first;
    // The cry lasts 1.84 s: the requests of the next 18 ticks are dropped.
    const std::string dropped = run("tick 18");
    std::size_t drops = 0;
    // Each search begins one character past the last match, so no event is counted twice.
    for (std::size_t at = 0;
         (at = dropped.find("\"name\":\"CRY\",\"started\":false", at)) != std::string::npos; ++at)
        ++drops;
    EXPECT_EQ(drops, 18U) << dropped;
    // The nineteenth request after the first falls beyond the end of the cry and starts it again.
    const std::string again = run("tick 1");
    EXPECT_NE(again.find("\"name\":\"CRY\",\"started\":true"), std::string::npos) << again;
}

TEST_F(ProgramGame, AGuessCutsOffTheCryAndUntickingSoundSilencesAtOnce)
{
    for (int i = 0; i < 200 && form().ActorIndex != scene::wailingDragon; ++i)
        form().NewClick();
    run("tick 1");
    // Walks the tiles from 'a' to the first letter that the word lacks; for "front" that is 'a'
    // itself.
    int wrong = scene::firstTile;
    while (form().MagicWord.find(static_cast<char32_t>(U'a' + (wrong - scene::firstTile)))
        != std::u32string::npos)
        ++wrong;
    // The cry's own requests use "nostop" and give way to a sound in progress, while the guess
    // uses "play" and replaces it.
    const std::string cut = run("click " + std::to_string(wrong) + "\nstate");
    EXPECT_NE(cut.find("{\"event\":\"sound\",\"op\":\"play\",\"name\":\"CHAIN\",\"started\":true}"),
        std::string::npos)
        << cut;
    EXPECT_NE(cut.find("\"playing\":\"CHAIN\""), std::string::npos) << cut;
    const std::string silenced = run("sound\nstate");
    EXPECT_NE(silenced.find("{\"event\":\"sound\",\"op\":\"stop\",\"name\":\"CHAIN\",\"started\":true}"),
        std::string::npos)
        << silenced;
    EXPECT_NE(silenced.find("\"playing\":null"), std::string::npos) << silenced;
    // Ticking it again starts nothing.
    const std::string ticked = run("sound\nstate");
    EXPECT_EQ(ticked.find("\"event\":\"sound\""), std::string::npos) << ticked;
}

} // namespace
} // namespace kelvaro
