// Start-up, the sound decisions, the word file and the composed scene, played
// through the script driver over the fixture pictures.
#include <gtest/gtest.h>

#ifdef KELVARO_SIM_WRITES_PNG
#include <png.h>
#endif

#include "game/SceneConstants.h"
#include "game/Utf8.h"
#include "services/Random.h"
#include "tests/game/GameFixture.h"
#include "tests/support/FileHolder.h"

namespace kelvaro {
namespace {

using testing_support::fixtureColor;
using testing_support::FixtureGame;
using Strings = std::vector<std::string>;

// Counts the recorded calls of one operation on one sound. Both tick bounds are included, so 4 to
// 7 covers four ticks, and a guess made after tick 3 is found under tick 3.
std::int64_t countCalls(const FixtureGame& game, const std::string& op, const std::string& name,
    std::int64_t fromTick, std::int64_t toTick)
{
    std::int64_t n = 0;
    for (const auto& call : game.waves.calls)
        n += call.op == op && call.name == name && call.tick >= fromTick && call.tick <= toTick ? 1 : 0;
    return n;
}

TEST(GameSounds, EachGuessPlaysItsOwnSoundAndAUsedTileNone)
{
    FixtureGame game("front\n");
    game.run("start");
    EXPECT_EQ(game.waves.added(), (Strings { "CHAIN", "CLICK", "CRY", "FIRE", "MAGIC" }));
    // Nine letters give seven sounds: the second f and the second q are silent. A wrong letter
    // plays CHAIN, a right one CLICK, and the t that completes the word plays MAGIC in place of
    // CLICK. The z shows that a wrong letter is still heard after the win.
    game.run("letter q\nletter f\nletter f\nletter q\nletter r\nletter o\nletter n\nletter t\nletter z");
    EXPECT_EQ(game.soundCalls(),
        (Strings { "play CHAIN", "play CLICK", "play CLICK", "play CLICK", "play CLICK", "play MAGIC",
            "play CHAIN" }));
}

TEST(GameSounds, NothingPlaysWhileSoundIsUnticked)
{
    FixtureGame game("front\n");
    game.run("start\nsound");
    // Unticking records one stop. The later checks pass 1 to `soundCalls` to begin after it.
    EXPECT_EQ(game.soundCalls(), Strings { "stop" });
    game.run("letter q\nletter f\ntick 1");
    EXPECT_EQ(game.soundCalls(1), Strings {});
    // Ticking it again starts nothing.
    game.run("sound");
    EXPECT_EQ(game.soundCalls(1), Strings {});
    game.run("letter z");
    EXPECT_EQ(game.soundCalls(1), Strings { "play CHAIN" });
}

TEST(GameSounds, TheSoundSettingIsTheGamesAndTheCheckMarkShowsIt)
{
    FixtureGame game("front\n");
    game.run("start");
    EXPECT_TRUE(game.sim.form().soundOn());
    // The setting starts as on, so the three switches leave it off. Going off records a stop and
    // going on records nothing, which makes two stops in the end.
    for (const bool expected : { false, true, false }) {
        game.run("sound");
        EXPECT_EQ(game.sim.form().soundOn(), expected);
        EXPECT_EQ(game.sim.window().soundChecked(), expected);
    }
    // The window's mark is only what the game told it: set behind the game's
    // back, it changes neither the setting nor what plays.
    game.sim.window().setSoundChecked(true);
    game.run("letter q");
    EXPECT_FALSE(game.sim.form().soundOn());
    EXPECT_EQ(game.soundCalls(), (Strings { "stop", "stop" }));
}

// The cage hangs at 128 and rises by 2 a tick once a wrong letter has lowered its target to 108.
// The creature is drawn at random, so the test starts new games until the wailing dragon comes up.
TEST(GameSounds, TheWailingDragonCriesUntilTheCageIsAt120)
{
    FixtureGame game("front\n");
    game.run("start");
    game.newGameUntilActor(scene::wailingDragon);
    game.run("tick 3\nletter q\ntick 10");
    EXPECT_EQ(countCalls(game, "nostop", "CRY", 1, 3), 3);
    // The crying test comes before the cage moves: it finds 128, 126, 124 and
    // 122 in the four ticks after the guess, then 120.
    EXPECT_EQ(countCalls(game, "nostop", "CRY", 4, 7), 4);
    // Tick 8 is the first to find the cage at 120. It goes on rising in silence for the rest of
    // the ten ticks, which take it to 108.
    EXPECT_EQ(countCalls(game, "nostop", "CRY", 8, 13), 0);
    EXPECT_EQ(countCalls(game, "play", "CHAIN", 3, 3), 1);
}

TEST(GameSounds, TheEscapeStopsTheSoundAndStartsTheFireWhichRepeatsWhileTheWandBurns)
{
    FixtureGame game("front\n");
    game.run("start");
    game.newGameUntilActor(scene::seatedDragon);
    game.run(testing_support::tenWrongLetters());
    // Taken after the ten guesses, so that their CHAIN calls stay out of the comparison.
    const std::size_t before = game.waves.calls.size();
    game.run("tick 99");
    // Both calls belong to tick 99, the tick of the escape. FIRE is then not asked for again until
    // tick 120, and from there once a tick, which makes 40 calls up to tick 159.
    EXPECT_EQ(game.soundCalls(before), (Strings { "stop", "nostop FIRE" }));
    EXPECT_EQ(game.waves.calls.back().tick, 99);
    game.run("tick 60");
    EXPECT_EQ(countCalls(game, "nostop", "FIRE", 100, 119), 0);
    EXPECT_EQ(countCalls(game, "nostop", "FIRE", 120, 159), 40);
    EXPECT_EQ(game.messages().size(), 1U);
}

TEST(GameSounds, TheEscapeStopsTheSoundEvenWhileSoundIsUnticked)
{
    FixtureGame game("front\n");
    game.run("start\nsound");
    game.newGameUntilActor(scene::lyingDragon);
    game.run(testing_support::tenWrongLetters());
    const std::size_t before = game.waves.calls.size();
    // 159 ticks reach past the escape at tick 99 and through the ticks from 120 on in which FIRE
    // would be asked for. The stop does not depend on the setting, the fire does.
    game.run("tick 159");
    EXPECT_EQ(game.soundCalls(before), Strings { "stop" });
}

TEST(GameSounds, NewGameLeavesASoundPlaying)
{
    FixtureGame game("front\n");
    game.run("start\nletter q\nnew\nnew");
    // Two new games add no call of their own: the CHAIN of the wrong letter is neither stopped nor
    // started again.
    EXPECT_EQ(game.soundCalls(), Strings { "play CHAIN" });
}

TEST(StartUp, TheSequenceRunsOnlyAtTheFirstActivation)
{
    FixtureGame game("front\n");
    game.run("start\nletter q");
    // A second activation must not repeat the start-up. If it did, the five sounds would be added
    // again and a new game would lose the target of 108 that the wrong letter set.
    game.sim.form().FormActivate();
    game.run("state");
    EXPECT_EQ(FixtureGame::field(game.lastState(), "CageTargetY"), "108");
    EXPECT_EQ(game.waves.added().size(), 5U);
}

TEST(StartUp, AScenePresentedUnchangedAsksTheWindowForNothing)
{
    FixtureGame game("front\n");
    game.run("start\ntick 1");
    TfMain& form = game.sim.form();
    const int before = game.sim.window().scenePresents();
    EXPECT_GE(before, 1) << "the first present always reaches the window";
    // The same scene composed again, as a tick does when nothing moved.
    form.ClearWorkImage();
    form.DrawScene();
    form.PresentWorkImage();
    form.ClearWorkImage();
    form.DrawScene();
    form.PresentWorkImage();
    const int same = game.sim.window().scenePresents();
    // A tick draws the scene before it moves the creature on, so the first composition by hand may
    // differ from what the tick presented and may reach the window once. Nothing moves between
    // that one and the next, so the next must not.
    EXPECT_LE(same, before + 1);
    form.ClearWorkImage();
    form.DrawScene();
    form.PresentWorkImage();
    EXPECT_EQ(game.sim.window().scenePresents(), same);
    // A changed scene is shown: the wizard's gesture after a click.
    form.PanelClick(scene::tileOfLetter(U'q'));
    form.ClearWorkImage();
    form.DrawScene();
    form.PresentWorkImage();
    EXPECT_EQ(game.sim.window().scenePresents(), same + 1);
}

// The tables are compared by address, so they must point at the form's own pictures. Creatures
// have two parallel tables, picture and mask at the same index, while the wizard has a single
// table with his two pictures first and his two masks after them.
TEST(StartUp, ThePictureTablesHoldTheStripsInTheirOrder)
{
    FixtureGame game("front\n");
    game.run("start");
    const TfMain& form = game.sim.form();
    const ScenePictures& p = form.pictures();
    EXPECT_EQ(form.scene().pictures().ActorPictures,
        (std::vector<const ScenePicture*> { &p[Picture::imgDragon1], &p[Picture::imgDragon2],
            &p[Picture::imgDragon3], &p[Picture::imgDragon4], &p[Picture::imgRat] }));
    EXPECT_EQ(form.scene().pictures().ActorMasks,
        (std::vector<const ScenePicture*> { &p[Picture::mskDragon1], &p[Picture::mskDragon2],
            &p[Picture::mskDragon3], &p[Picture::mskDragon4], &p[Picture::mskRat] }));
    EXPECT_EQ(form.scene().pictures().WizardPictures,
        (std::vector<const ScenePicture*> { &p[Picture::imgWizard1], &p[Picture::imgWizard2],
            &p[Picture::mskWizard1], &p[Picture::mskWizard2] }));
}

// Shared check for a start-up that failed after the window was made. The window is still there,
// but its timer is off, the picture tables are empty, and ticks, new games and clicks have no
// effect.
void expectNothingRuns(FixtureGame& game)
{
    EXPECT_FALSE(game.sim.window().timerEnabled());
    EXPECT_TRUE(game.sim.form().scene().pictures().ActorPictures.empty());
    EXPECT_TRUE(game.sim.form().scene().pictures().WizardPictures.empty());
    // The sounds added before the failure are on record already, so the comparison further down
    // begins here.
    const std::size_t callsBefore = game.waves.calls.size();
    game.run("tick 5\nnew\ntick 5\nletter a\nletter q\nstate");
    const std::string state = game.lastState();
    EXPECT_EQ(FixtureGame::field(state, "ticks"), "0");
    EXPECT_EQ(FixtureGame::field(state, "timer"), "false");
    // No game is running, so the clicks do nothing: the tiles keep their
    // design-time look (enabled, green, raised) and the wizard makes no gesture.
    EXPECT_EQ(FixtureGame::field(state, "tiles"), "\"" + std::string(26, '?') + "\"");
    // Tiles run from 2 for a to 27 for z, so these are the a and the q clicked above.
    for (const int n : { 2, 18 })
        EXPECT_EQ(game.sim.window().tile(n), designTimeTile) << "tile " << n;
    EXPECT_EQ(FixtureGame::field(state, "WizardFrame"), "0");
    EXPECT_EQ(FixtureGame::field(state, "lblWord"), "\"Kelvaro\"");
    EXPECT_EQ(game.soundCalls(callsBefore), Strings {});
    // A width of 0 means that the scene's bitmap was not made either.
    EXPECT_EQ(game.sim.form().sceneImage().width(), 0);
}

TEST(StartUp, AWordFileThatCannotBeOpenedStopsTheStartUpWithItsError)
{
    FixtureGame game("front\n");
    game.folder.write("wlist.txt", "one\ntwo\n");
    // The holder keeps the file open for writing while the script runs, which is what makes the
    // program's own opening fail. It has to be released after the run, not before.
    support::FileHolder writer(game.folder.path() / "wlist.txt", support::FileHolder::Mode::Writing);
    ASSERT_TRUE(writer.holds());
    const std::string out = game.run("start");
    writer.release();
    EXPECT_EQ(out, "{\"event\":\"error\",\"text\":\"Cannot open file wlist.txt.\"}\n");
    // The built-in "front" is gone as well: a word file that is there but cannot be opened leaves
    // the list empty. No sound was added, so the word file is read before the sounds are loaded.
    EXPECT_EQ(game.sim.form().words().count(), 0U);
    EXPECT_TRUE(game.waves.added().empty());
    expectNothingRuns(game);
}

TEST(StartUp, AMissingSoundStopsTheStartUpAfterTheSoundsBeforeIt)
{
    FixtureGame game("front\n", 1, { "CRY" });
    const std::string out = game.run("start");
    EXPECT_EQ(out, "{\"event\":\"error\",\"text\":\"Wave CRY not found.\"}\n");
    // The sounds are added in the order CHAIN, CLICK, CRY, FIRE, MAGIC. The first two stay, and
    // the two after the missing one are not reached.
    EXPECT_EQ(game.waves.added(), (Strings { "CHAIN", "CLICK" }));
    expectNothingRuns(game);
}

// The built-in words are needed to make the window, so their absence fails earlier than that of a
// sound and leaves no window to check.
TEST(StartUp, AMissingWordListMeansNoWindow)
{
    FixtureGame game("front\n", 1, { "WORDS" });
    const std::string out = game.run("start");
    EXPECT_EQ(out, "{\"event\":\"error\",\"text\":\"Resource WORDS not found.\"}\n");
    EXPECT_FALSE(game.sim.hasWindow());
}

TEST(StartUp, AMissingPictureMeansNoWindow)
{
    FixtureGame game("front\n", 1, { "imgRat" });
    const std::string out = game.run("start");
    EXPECT_EQ(out, "{\"event\":\"error\",\"text\":\"Picture imgRat not found.\"}\n");
    EXPECT_FALSE(game.sim.hasWindow());
}

// `bytes` is written to wlist.txt as it stands, `count` is the number of entries read from it and
// `word` the one drawn for the first game. Where there are two entries the draw depends on the
// fixture's seed.
struct WordFileCase {
    const char* name;
    std::string bytes;
    std::size_t count;
    std::u32string word;
};

void PrintTo(const WordFileCase& c, std::ostream* os)
{
    *os << c.name;
}

class WordFileAtStartUp : public testing::TestWithParam<WordFileCase> { };

TEST_P(WordFileAtStartUp, ReplacesTheBuiltInList)
{
    const WordFileCase& c = GetParam();
    FixtureGame game("front\n");
    game.folder.write("wlist.txt", c.bytes);
    game.run("start");
    EXPECT_EQ(game.sim.form().words().count(), c.count);
    EXPECT_EQ(game.sim.form().round().magicWord(), c.word);
    // The label shows two characters a place, so "dragon" takes 12. An empty list gives an empty
    // word and an empty label, and the game runs all the same.
    EXPECT_EQ(game.sim.window().wordText().size(), 2 * c.word.size());
    EXPECT_TRUE(game.sim.window().timerEnabled());
}

// CR LF is one line break but LF CR is two, so the latter adds an empty second entry. An empty
// file has no entries, while a lone line break has one empty entry. The last two cases spell the
// same word: E9 followed by a line break is not valid UTF-8, so it is read as Windows-1252.
INSTANTIATE_TEST_SUITE_P(Cases, WordFileAtStartUp,
    testing::Values(WordFileCase { "crlf", "dragon\r\n", 1, U"dragon" }, //
        WordFileCase { "lf", "dragon\n", 1, U"dragon" }, //
        WordFileCase { "cr", "dragon\r", 1, U"dragon" }, //
        WordFileCase { "noBreakAtTheEnd", "dragon", 1, U"dragon" }, //
        WordFileCase { "lfCrIsTwoBreaks", "dragon\n\r", 2, U"dragon" }, //
        WordFileCase { "empty", "", 0, U"" }, //
        WordFileCase { "aLoneLineBreak", "\r\n", 1, U"" }, //
        WordFileCase { "utf8", "caf\xC3\xA9\n", 1, U"caf\u00E9" }, //
        WordFileCase { "windows1252", "caf\xE9\r\n", 1, U"caf\u00E9" }),
    [](const auto& info) { return std::string(info.param.name); });

// A folder of that name counts as no file at all, unlike a file that cannot be opened, which stops
// the start-up.
TEST(WordFile, AFolderNamedLikeTheFileLeavesTheBuiltInList)
{
    FixtureGame game("front\n");
    std::filesystem::create_directory(game.folder.path() / "wlist.txt");
    game.run("start");
    EXPECT_EQ(game.sim.form().round().magicWord(), U"front");
    EXPECT_EQ(game.sim.form().words().count(), 1U);
}

TEST(WordFile, TheDrawOfTheCreatureComesBeforeTheDrawOfTheWord)
{
    // With the same seed, the game's first draws are the creature and then the
    // word: replaying the generator by hand must give the same pair.
    FixtureGame game("a\nb\nc\nd\ne\nf\ng\n", 4242);
    game.run("start");
    // The game and the test draw from the same generator, so it is seeded again only after the
    // game has made its draws. The creature is one of three and the word one of seven: a draw of 3
    // for the word means "d".
    randomGenerator().seed(4242);
    const std::int32_t actor = randomGenerator().uniform(3);
    const std::int32_t word = randomGenerator().uniform(7);
    EXPECT_EQ(game.sim.form().state().ActorIndex, actor);
    EXPECT_EQ(game.sim.form().round().magicWord(), std::u32string(1, U'a' + static_cast<char32_t>(word)));
    EXPECT_EQ(game.sim.form().state().ActorX, scene::cagedActorX[actor]);
}

// The scene as composed from the fixture pictures.
class ComposedScene : public testing::Test {
protected:
    std::uint32_t at(std::int32_t x, std::int32_t y) { return game.sim.form().sceneImage().pixel(x, y); }
    // With two different letters, one right guess and one that finds the word finish a game.
    FixtureGame game { "ab\n" };
};

// Start-up clears the scene to white but draws no figures; the first drawing comes with the first
// tick.
TEST_F(ComposedScene, BeforeTheFirstTickTheSceneIsWhite)
{
    game.run("start");
    const Bitmap32& scene = game.sim.form().sceneImage();
    ASSERT_EQ(scene.width(), scene::sceneWidth);
    ASSERT_EQ(scene.height(), scene::sceneHeight);
    for (std::int32_t y = 0; y < scene.height(); ++y)
        for (std::int32_t x = 0; x < scene.width(); ++x)
            ASSERT_EQ(scene.pixel(x, y), Bitmap32::white) << x << "," << y;
}

// The fixture gives a picture's frame its own colour, so one pixel tells which picture and frame
// was drawn there. `fixtureColor` is joined with full opacity because scene pixels carry it in
// their top byte.
TEST_F(ComposedScene, EachTickDrawsWizardCreatureCageAndChainFromFrameZeroAtTheBottom)
{
    game.run("start");
    game.newGameUntilActor(scene::seatedDragon);
    game.run("tick 1");
    const std::uint32_t opaque = 0xFF000000U;
    EXPECT_EQ(at(371, 200), opaque | fixtureColor(Picture::imgWizard1, 0));
    EXPECT_EQ(at(373, 327), opaque | fixtureColor(Picture::imgWizard1, 0));
    EXPECT_EQ(at(374, 200), Bitmap32::white);
    EXPECT_EQ(at(76, 128), opaque | fixtureColor(Picture::imgDragon1, 0));
    // Row 327 is the last of the 200 rows that begin at 128, and row 328 is white again.
    EXPECT_EQ(at(78, 327), opaque | fixtureColor(Picture::imgDragon1, 0));
    EXPECT_EQ(at(76, 328), Bitmap32::white);
    EXPECT_EQ(at(4, 128), opaque | fixtureColor(Picture::imgCage, 0));
    EXPECT_EQ(at(6, 327), opaque | fixtureColor(Picture::imgCage, 0));
    // The chain's rectangle begins 32 rows above the scene: its lower 128 rows show.
    EXPECT_EQ(at(181, 0), opaque | fixtureColor(Picture::imgchain, 0));
    // With 32 rows above the scene and 128 inside it, the chain is 160 rows high and ends on row
    // 127.
    EXPECT_EQ(at(181, 127), opaque | fixtureColor(Picture::imgchain, 0));
    EXPECT_EQ(at(181, 128), Bitmap32::white);
    EXPECT_EQ(at(0, 0), Bitmap32::white);
}

TEST_F(ComposedScene, AClickShowsTheGestureFrameAtTheNextTick)
{
    game.run("start\ntick 1\nletter z");
    const std::uint32_t opaque = 0xFF000000U;
    // The click has set the gesture but the scene still shows the old frame. A tick draws first
    // and steps afterwards, so the next one shows frame 3 and the one after it frame 2.
    EXPECT_EQ(at(371, 200), opaque | fixtureColor(Picture::imgWizard1, 0));
    game.run("tick 1");
    EXPECT_EQ(at(371, 200), opaque | fixtureColor(Picture::imgWizard1, 3));
    game.run("tick 1");
    EXPECT_EQ(at(371, 200), opaque | fixtureColor(Picture::imgWizard1, 2));
}

TEST_F(ComposedScene, TheCompletingGuessShowsTheDragonOnceMoreThenTheRat)
{
    game.run("start");
    game.newGameUntilActor(scene::lyingDragon);
    game.run("tick 1\nletter a\nletter b");
    const std::uint32_t opaque = 0xFF000000U;
    // Read before the tick, because the tick draws this frame and only then turns the dragon into
    // the rat. `ratFrame` is read before its tick for the same reason.
    const std::int32_t dragonFrame = game.sim.form().state().ActorFrame;
    game.run("tick 1");
    EXPECT_EQ(at(8, 128), opaque | fixtureColor(Picture::imgDragon3, dragonFrame))
        << "the dragon is still drawn";
    EXPECT_EQ(at(102, 200), Bitmap32::white);
    const std::int32_t ratFrame = game.sim.form().state().ActorFrame;
    game.run("tick 1");
    EXPECT_EQ(at(102, 200), opaque | fixtureColor(Picture::imgRat, ratFrame));
    EXPECT_EQ(at(8, 128), Bitmap32::white);
    EXPECT_EQ(at(4, 128), opaque | fixtureColor(Picture::imgCage, 0)) << "the cage stays";
}

TEST(CreatureFrames, TheRatGoesOnFromTheDragonsFrameUntilItRestsOnFrameThree)
{
    FixtureGame game("ab\n");
    game.run("start");
    game.newGameUntilActor(scene::wailingDragon);
    // The wailing dragon steps every tick: 0 -> 3 -> 2 -> 1.
    game.run("tick 3");
    ASSERT_EQ(game.sim.form().state().ActorFrame, 1);
    game.run("letter a\nletter b\ntick 1");
    // The change to the rat keeps the frame count going: the tick that makes it steps from 1 to 0,
    // and the next wraps round to 3, where the rat rests.
    EXPECT_EQ(game.sim.form().state().ActorIndex, scene::rat);
    EXPECT_EQ(game.sim.form().state().ActorFrame, 0);
    game.run("tick 1");
    EXPECT_EQ(game.sim.form().state().ActorFrame, 3);
}

TEST(CreatureFrames, TheEscapedDragonGoesOnFromTheCagedDragonsFrame)
{
    FixtureGame game("front\n");
    game.run("start");
    game.newGameUntilActor(scene::wailingDragon);
    game.run(testing_support::tenWrongLetters());
    // 99 steps from frame 0 end on frame 1; the escape comes after the step.
    game.run("tick 99");
    ASSERT_EQ(game.sim.form().state().ActorIndex, scene::escapedDragon);
    EXPECT_EQ(game.sim.form().state().ActorFrame, 1);
    game.run("tick 1");
    EXPECT_EQ(game.sim.form().state().ActorFrame, 0);
}

TEST(Menu, AboutHelpAndExit)
{
    FixtureGame game("front\n");
    game.run("start");
    game.sim.form().AboutClick();
    EXPECT_EQ(game.messages(), Strings { "Kelvaro\r\nCopyright \u00A9 2026 the Kelvaro developers" });
    EXPECT_TRUE(game.sim.window().timerEnabled()) << "the About box does not stop the timer";
    game.sim.form().HelpTopicsClick();
    EXPECT_EQ(game.sim.window().helpContexts(), std::vector<int> { 1 });
    // Comes last because it stops the timer, which the About check above needs to see running.
    game.sim.form().btnExitClick();
    EXPECT_TRUE(game.sim.window().closed());
    EXPECT_FALSE(game.sim.window().timerEnabled());
}

TEST(Menu, ExitFromTheMenuClosesTheWindowToo)
{
    FixtureGame game("front\n");
    game.run("start");
    game.sim.form().Exit1Click();
    EXPECT_TRUE(game.sim.window().closed());
    EXPECT_FALSE(game.sim.window().timerEnabled());
}

TEST(SimOutput, EventsAndStateAreJsonLines)
{
    FixtureGame game("front\n");
    // The parts are joined as plain text, so the ten letters have to end with a line break for
    // "tick 159" to stand on a line of its own.
    const std::string out = game.run("start\n" + testing_support::tenWrongLetters() + "tick 159\nstate");
    // The expected text is the escaped JSON: a line break in the message appears as the four
    // characters \r\n, not as a real break. The word "front" is shown in capitals.
    EXPECT_NE(out.find("{\"event\":\"message\",\"caption\":\"Information\",\"text\":\"     Game Over!\\r\\n"
                       "The Magic Word was:\\r\\n\\r\\n   FRONT\"}\n"),
        std::string::npos)
        << out;
    EXPECT_NE(out.find("\"playing\":null,\"tiles\":\"..........................\"}"), std::string::npos)
        << out;
    // The line break in front makes sure that the state begins a line of its own, with the tick
    // count as its first key.
    EXPECT_NE(out.find("\n{\"ticks\":159,\"timer\":true,\"ActorIndex\":"), std::string::npos) << out;
}

struct BadLine {
    const char* name;
    std::string script;
    int line;
};

void PrintTo(const BadLine& c, std::ostream* os)
{
    *os << c.name;
}

class SimScriptErrors : public testing::TestWithParam<BadLine> { };

TEST_P(SimScriptErrors, StopWithStatusTwoAndTheLineNumber)
{
    const BadLine& c = GetParam();
    FixtureGame game("front\n");
    std::istringstream in(c.script);
    std::ostringstream errors;
    EXPECT_EQ(game.sim.runScript(in, errors), 2);
    EXPECT_NE(errors.str().find("line " + std::to_string(c.line) + ":"), std::string::npos) << errors.str();
}

// An argument must be valid as a whole: "2x" is refused although it begins with a number. Tiles
// run from 2 to 27, and `letter` takes exactly one letter. The last three cases are about order:
// the game's commands need a `start` before them, and a second `start` is an error.
INSTANTIATE_TEST_SUITE_P(Cases, SimScriptErrors,
    testing::Values(BadLine { "unknownCommand", "start\nfly\n", 2 }, //
        BadLine { "tileBelowTwo", "start\nclick 1\n", 2 }, //
        BadLine { "tileAbove27", "# comment\nstart\nclick 28\n", 3 }, //
        BadLine { "tileNotANumber", "start\nclick x\n", 2 }, //
        BadLine { "noLetter", "start\nletter\n", 2 }, //
        BadLine { "twoLetters", "start\nletter ab\n", 2 }, //
        BadLine { "digitIsNoTile", "start\nletter 1\n", 2 }, //
        BadLine { "negativeTicks", "start\ntick -1\n", 2 }, //
        BadLine { "ticksNotANumber", "start\ntick 2x\n", 2 }, //
        BadLine { "argumentToNew", "start\nnew game\n", 2 }, //
        BadLine { "frameWithoutFile", "start\nframe\n", 2 }, //
        BadLine { "stateBeforeStart", "state\n", 1 }, //
        BadLine { "clickBeforeStart", "\nclick 2\n", 2 }, //
        BadLine { "startTwice", "start\nstart\n", 2 }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SimOutput, CommentsAndBlankLinesAreSkipped)
{
    FixtureGame game("front\n");
    std::istringstream in("# a game\n\n  start   # create and activate\nletter Q # wrong\n   \nstate\n");
    std::ostringstream errors;
    EXPECT_EQ(game.sim.runScript(in, errors), 0) << errors.str();
    // The capital Q was read as one wrong letter despite the comment behind it, which gives the
    // target of 108.
    EXPECT_EQ(FixtureGame::field(game.lastState(), "CageTargetY"), "108");
}

#ifdef KELVARO_SIM_WRITES_PNG
TEST(SimOutput, FrameWritesTheVisibleSceneAsAPng)
{
    FixtureGame game("front\n");
    game.run("start\ntick 3\nletter q\nframe scene.png");
    png_image image {};
    // libpng's simplified reader requires the structure to be zeroed and its version set before
    // the first call.
    image.version = PNG_IMAGE_VERSION;
    ASSERT_NE(png_image_begin_read_from_file(&image, "scene.png"), 0) << image.message;
    // Has to be set between the two read calls: it selects three bytes a pixel, and PNG_IMAGE_SIZE
    // below depends on it.
    image.format = PNG_FORMAT_RGB;
    ASSERT_EQ(image.width, 500U);
    ASSERT_EQ(image.height, 337U);
    std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
    ASSERT_NE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr), 0) << image.message;
    const Bitmap32& scene = game.sim.form().sceneImage();
    for (std::int32_t y = 0; y < 337; ++y)
        for (std::int32_t x = 0; x < 500; ++x) {
            // Rows follow one another without padding: pixel (2, 1) is number 502 and begins at
            // byte 1506. RGB has no alpha, so full opacity is added before the comparison.
            const std::size_t i = (static_cast<std::size_t>(y) * 500 + x) * 3;
            const std::uint32_t p = 0xFF000000U | (rgb[i] << 16U) | (rgb[i + 1] << 8U) | rgb[i + 2];
            ASSERT_EQ(p, scene.pixel(x, y)) << x << "," << y;
        }
}
#endif

} // namespace
} // namespace kelvaro
