// What a screen reader hears: the tile states, the spelt word pattern and the
// scene's description, as pure functions and as the game announces them.
#include <gtest/gtest.h>

#include "game/SceneConstants.h"
#include "game/SpokenText.h"
#include "tests/game/GameFixture.h"

namespace kelvaro {
namespace {

using testing_support::FixtureGame;

struct TileCase {
    const char* name;
    bool enabled;
    TColor colour;
    char32_t letter;
    std::u32string pattern;
    TileState expected;
};

void PrintTo(const TileCase& c, std::ostream* os)
{
    *os << c.name;
}

class TileStates : public testing::TestWithParam<TileCase> { };

TEST_P(TileStates, FollowTheTileAndThePattern)
{
    const TileCase& c = GetParam();
    EXPECT_EQ(tileState(c.enabled, c.colour, c.letter, c.pattern), c.expected);
}

INSTANTIATE_TEST_SUITE_P(SpokenText, TileStates,
    testing::Values(TileCase { "open", true, Colors::black, U'A', U"_ _ ", TileState::NotTried },
        TileCase { "startUpGrey", false, Colors::grey, U'A', U"Kelvaro", TileState::Unavailable },
        TileCase { "disabledWhateverItsColour", false, Colors::green, U'A', U"a ", TileState::Unavailable },
        TileCase { "green", true, Colors::green, U'F', U"f _ _ ", TileState::InWord },
        TileCase { "redAndAbsent", true, Colors::red, U'Q', U"f _ _ ", TileState::NotInWord },
        TileCase { "greenPressedAgainIsRedButStillInTheWord", true, Colors::red, U'F', U"f _ _ ",
            TileState::InWord },
        TileCase { "aBlankBetweenPlacesIsNoLetter", true, Colors::red, U' ', U"_ _ ", TileState::NotInWord },
        TileCase { "redForTheEmptyWord", true, Colors::red, U'A', U"", TileState::NotInWord }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SpokenText, TileStatesHaveTheirWords)
{
    EXPECT_EQ(tileStateText(TileState::NotTried), "not tried");
    EXPECT_EQ(tileStateText(TileState::InWord), "in the word");
    EXPECT_EQ(tileStateText(TileState::NotInWord), "not in the word");
    EXPECT_EQ(tileStateText(TileState::Unavailable), "unavailable");
}

TEST(SpokenText, NoTileIsPlayableBeforeTheFirstPattern)
{
    // The start-up greys the tiles before the first game; a start-up that
    // failed may leave them enabled and black, but still nothing can be guessed.
    EXPECT_EQ(tileDescription(false, false, Colors::grey, U'A', U"Kelvaro"), "unavailable");
    EXPECT_EQ(tileDescription(false, true, Colors::black, U'A', U"Kelvaro"), "unavailable");
    EXPECT_EQ(tileDescription(true, true, Colors::black, U'A', U"_ _ "), "not tried");
    EXPECT_EQ(tileDescription(true, true, Colors::red, U'F', U"f _ "), "in the word");
    EXPECT_EQ(tileDescription(true, false, Colors::black, U'A', U"_ _ "), "unavailable");
}

TEST(SpokenText, PatternIsSpeltPlaceByPlace)
{
    EXPECT_EQ(
        spokenPattern(U"_ a _ _ e _ _ "), "Magic Word, 7 letters: blank, a, blank, blank, e, blank, blank");
    EXPECT_EQ(spokenPattern(U"z e b r a "), "Magic Word, 5 letters: z, e, b, r, a");
    EXPECT_EQ(spokenPattern(U"_ "), "Magic Word, 1 letter: blank");
    EXPECT_EQ(spokenPattern(U""), "Magic Word, no letters");
    // A pattern without its last blank still counts its last place.
    EXPECT_EQ(spokenPattern(U"_ s"), "Magic Word, 2 letters: blank, s");
}

TEST(SpokenText, ALongWordSpellsItsFirstHundredPlacesAndCountsTheRest)
{
    std::u32string pattern;
    for (int i = 0; i < 100; ++i)
        pattern += U"_ ";
    std::string hundred = "Magic Word, 100 letters: blank";
    for (int i = 1; i < 100; ++i)
        hundred += ", blank";
    EXPECT_EQ(spokenPattern(pattern), hundred);

    // A million places: the speech stays the size of a hundred.
    pattern += U"q ";
    std::u32string million = pattern;
    million.resize(2'000'000, U'_');
    for (std::size_t i = 1; i < million.size(); i += 2)
        million[i] = U' ';
    const std::string spoken = spokenPattern(million);
    EXPECT_EQ(spoken.rfind("Magic Word, 1000000 letters: blank, blank", 0), 0u);
    EXPECT_TRUE(spoken.ends_with(", blank, and 999900 more letters")) << spoken.substr(spoken.size() - 60);
    EXPECT_LT(spoken.size(), 1000u);
}

TEST(SpokenText, SceneDescriptionFollowsTheGame)
{
    using namespace scene;
    EXPECT_EQ(sceneDescription(seatedDragon, wandWizard, false, cageStartY), "0 of 10 wrong letters");
    EXPECT_EQ(sceneDescription(lyingDragon, wandWizard, false, cageStartY - 3 * cageLiftPerWrongGuess),
        "3 of 10 wrong letters");
    EXPECT_EQ(sceneDescription(wailingDragon, wandWizard, false, cageStartY - 12 * cageLiftPerWrongGuess),
        "10 of 10 wrong letters");
    EXPECT_EQ(sceneDescription(escapedDragon, wandWizard, false, -72), "The dragon has escaped");
    EXPECT_EQ(sceneDescription(escapedDragon, burningWizard, false, -72), "The wand has burnt away");
    EXPECT_EQ(
        sceneDescription(seatedDragon, wandWizard, true, cageStartY), "The dragon has turned into a rat");
    EXPECT_EQ(sceneDescription(rat, wandWizard, true, cageStartY), "The dragon has turned into a rat");
    // Found while the wand burns: the rat is the outcome.
    EXPECT_EQ(sceneDescription(escapedDragon, burningWizard, true, -72), "The dragon has turned into a rat");
}

std::vector<std::string> wrongCounts(int from, int to)
{
    std::vector<std::string> texts;
    for (int i = from; i <= to; ++i)
        texts.push_back(std::to_string(i) + " of 10 wrong letters");
    return texts;
}

TEST(SpokenText, LostGameIsAnnouncedOnceAtEachChangeAndTheNextGameAfterIt)
{
    FixtureGame game("front\n");
    game.run("start\nletter a\nletter b\nletter c\nletter d\nletter e\nletter g\nletter h\nletter i\n"
             "letter j\nletter k\nletter k\nletter l\ntick 200\n");
    std::vector<std::string> expected = wrongCounts(0, 10);
    expected.insert(
        expected.end(), { "The dragon has escaped", "The wand has burnt away", "0 of 10 wrong letters" });
    EXPECT_EQ(game.sim.window().sceneDescriptions(), expected);
}

TEST(SpokenText, WonGameIsAnnouncedAtTheCompletingGuess)
{
    FixtureGame game("front\n");
    game.run("start\nletter q\nletter f\nletter r\nletter o\nletter n\nletter t\nstate\ntick 100\n");
    EXPECT_EQ(game.sim.window().sceneDescriptions(),
        (std::vector<std::string> { "0 of 10 wrong letters", "1 of 10 wrong letters",
            "The dragon has turned into a rat", "0 of 10 wrong letters" }));
}

} // namespace
} // namespace kelvaro
