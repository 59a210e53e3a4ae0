// The rules of a game and the scene's tick, played through the script driver
// over the fixture pictures and a recording sound bank.
#include <gtest/gtest.h>

#include <map>

#include "game/SceneConstants.h"
#include "tests/game/GameFixture.h"

namespace kelvaro {
namespace {

using testing_support::FixtureGame;

// Script lines that guess ten letters missing from "front". The text has to end in a line break,
// since the cases append their next command directly. These strings must also stay above
// scriptCases, which is initialised from them in order of definition.
const std::string tenWrong = testing_support::tenWrongLetters();
// One guess short of an escape, taken from the game's own constant so that the two stay in step.
const std::string nineWrong = testing_support::wrongLettersForFront(scene::wrongLettersToEscape - 1);
// The word is shown in capitals after three blanks, and the lines are parted by carriage return
// and line feed, so the comparison is exact down to the spacing.
const std::string lossMessage = "     Game Over!\r\nThe Magic Word was:\r\n\r\n   FRONT";

// One played script and what it must leave behind. Only the fields a case names are compared, but
// the messages are compared in full: a case that lists none also demands that no box was shown.
struct ScriptCase {
    // Becomes part of the test's name, so it must be unique and made of letters, digits and
    // underscores only, as GoogleTest requires.
    const char* name;
    // The text of the word list, one word to a line. No case lists more than one word, which makes
    // the choice of the word certain. A lone line break is a list with one empty word, and an
    // empty text is a list without entries; both are played with the empty word.
    std::string words;
    // Driver commands, one to a line, without a line break at the end, because the test adds one
    // before its own closing command.
    std::string script;
    // Fields of the last state line, as they are written there.
    std::map<std::string, std::string> expected;
    // The information boxes shown, in order.
    std::vector<std::string> messages = {};
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ScriptCase. Failures then show the case's name rather than a dump of its members.
void PrintTo(const ScriptCase& c, std::ostream* os)
{
    *os << c.name;
}

class ScriptedPlay : public testing::TestWithParam<ScriptCase> { };

TEST_P(ScriptedPlay, ReachesTheExpectedState)
{
    const ScriptCase& c = GetParam();
    // Every case gets a game of its own, so ticks, tiles and messages start from nothing and the
    // cases may run in any order.
    FixtureGame game(c.words);
    // The closing "state" makes the final state the last one logged. A "state" inside a case's
    // script only adds an earlier line, which is not compared.
    game.run(c.script + "\nstate\n");
    const std::string state = game.lastState();
    // Stops here when no state line was written; otherwise every field below would fail without
    // telling why, while the whole output shows what went wrong.
    ASSERT_FALSE(state.empty()) << game.output();
    // Values are compared as raw text, so strings carry their quotes and numbers do not. The tiles
    // field has one character per letter from a to z: after a wrong q it is 16 dots, an r for red
    // and 9 more dots.
    for (const auto& [name, value] : c.expected)
        EXPECT_EQ(FixtureGame::field(state, name), value) << name << " in " << state;
    // Messages are compared as a whole list, so an extra box, a missing one or a changed order
    // fails the case.
    EXPECT_EQ(game.messages(), c.messages);
}

// The tick numbers follow from a few steps. The cage starts at 128 and rises 2 pixels a tick, so
// after ten wrong guesses it stands at 128 - 2 * 98 = -68 after 98 ticks, and the dragon is freed
// at -70 in tick 99. That sets the countdown to 60: the wand burns at 40, in tick 119, and the
// loss message opens in tick 159. Nine wrong guesses stop the cage at 128 - 9 * 20 = -52, short of
// the escape. A win sets the countdown to 80, even over a running one, so a win after tick 100
// ends in tick 180.
const ScriptCase scriptCases[] = {
    { "aNewGameShowsOnePlaceholderPerCharacter", "front\n", "start",
        { { "ticks", "0" }, { "timer", "true" }, { "lblWord", "\"_ _ _ _ _ \"" },
            { "MagicWord", "\"front\"" }, { "tiles", "\"..........................\"" }, { "ActorY", "128" },
            { "CageX", "4" }, { "CageY", "128" }, { "CageTargetY", "128" }, { "ChainX", "181" },
            { "ChainY", "-32" }, { "WizardIndex", "0" }, { "WizardFrame", "0" }, { "WizardX", "371" },
            { "WizardY", "200" }, { "ActorFrame", "0" }, { "WordFound", "false" }, { "EndCountdown", "-1" },
            { "sound", "true" } } },
    { "aRightLetterUncoversEveryPlaceAndTurnsTheTileGreen", "radar\n", "start\nletter r",
        { { "lblWord", "\"r _ _ _ r \"" }, { "tiles", "\".................g........\"" },
            { "CageTargetY", "128" }, { "WizardFrame", "3" } } },
    { "aWrongLetterTurnsTheTileRedAndLiftsTheTarget", "front\n", "start\nletter q",
        { { "lblWord", "\"_ _ _ _ _ \"" }, { "tiles", "\"................r.........\"" },
            { "CageTargetY", "108" }, { "CageY", "128" } } },
    { "aGreenTileClickedAgainTurnsRedAndCountsForNothing", "front\n", "start\nletter f\nletter f",
        { { "lblWord", "\"f _ _ _ _ \"" }, { "tiles", "\".....r....................\"" },
            { "CageTargetY", "128" } } },
    { "aRedTileClickedAgainDoesNotLiftTheCage", "front\n", "start\nletter q\nletter q",
        { { "CageTargetY", "108" }, { "tiles", "\"................r.........\"" } } },
    { "theCageRisesTwoPixelsATickAndStopsAtItsTarget", "front\n", "start\nletter q\ntick 5\nstate\ntick 20",
        { { "CageY", "108" }, { "CageTargetY", "108" }, { "ChainY", "-52" }, { "ticks", "25" } } },
    { "aCapitalIsMatchedWithoutCaseAndShownInLowerCase", "Sunday\n", "start\nletter S",
        { { "lblWord", "\"s _ _ _ _ _ \"" }, { "MagicWord", "\"Sunday\"" } } },
    { "sundayIsWonByItsLetters", "Sunday\n",
        "start\nletter s\nletter u\nletter n\nletter d\nletter a\nletter y",
        { { "lblWord", "\"s u n d a y \"" }, { "WordFound", "true" }, { "EndCountdown", "80" } } },
    { "underscoresCountAsFoundInTheCompletionTest", "a_b\n", "start\nletter a\nletter b",
        { { "lblWord", "\"a _ b \"" }, { "WordFound", "true" } } },
    { "aBlankCanNeverBeUncovered", "a b\n", "start\nletter a\nletter b",
        { { "lblWord", "\"a _ b \"" }, { "WordFound", "false" }, { "CageTargetY", "128" } } },
    { "aLetterOutsideAToZCanNeverBeUncovered", "caf\xC3\xA9\n",
        "start\nletter c\nletter a\nletter f\nletter e",
        { { "lblWord", "\"c a f _ \"" }, { "WordFound", "false" }, { "CageTargetY", "108" } } },
    { "anEmptyWordMakesEveryClickWrong", "\n", "start\nletter a\nletter e",
        { { "lblWord", "\"\"" }, { "MagicWord", "\"\"" }, { "CageTargetY", "88" } } },
    { "anEmptyListGivesTheEmptyWord", "", "start\nletter a",
        { { "lblWord", "\"\"" }, { "CageTargetY", "108" } } },
    { "wrongGuessesAfterTheWinStillLiftTheCage", "ab\n", "start\nletter a\nletter b\nletter z\nletter y",
        { { "WordFound", "true" }, { "CageTargetY", "88" } } },
    { "tenWrongGuessesAtOnceFreeTheDragonIn99Ticks", "front\n",
        "start\n" + tenWrong + "tick 98\nstate\ntick 1",
        { { "CageY", "-70" }, { "CageTargetY", "-72" }, { "ActorIndex", "3" }, { "ActorX", "32" },
            { "ActorY", "128" }, { "EndCountdown", "60" }, { "WizardIndex", "0" } } },
    { "tenWrongGuessesAtOnceDoNotFreeTheDragonIn98Ticks", "front\n", "start\n" + tenWrong + "tick 98",
        { { "CageY", "-68" }, { "EndCountdown", "-1" } } },
    { "theWandStartsBurningTwentyTicksAfterTheEscape", "front\n", "start\n" + tenWrong + "tick 119",
        { { "ActorIndex", "3" }, { "WizardIndex", "1" }, { "WizardFrame", "9" }, { "EndCountdown", "40" } } },
    { "theBurningWandRunsDownToFrameZeroAndRests", "front\n", "start\n" + tenWrong + "tick 140",
        { { "WizardIndex", "1" }, { "WizardFrame", "0" }, { "EndCountdown", "19" } } },
    { "aClickWhileTheWandBurnsSetsItsStripBackToFrameThree", "front\n",
        "start\n" + tenWrong + "tick 140\nletter z\nstate\ntick 1",
        { { "WizardIndex", "1" }, { "WizardFrame", "2" } } },
    { "gameOverOpensSixtyTicksAfterTheEscape", "front\n", "start\n" + tenWrong + "tick 158",
        { { "ticks", "158" }, { "EndCountdown", "1" }, { "timer", "true" } } },
    { "gameOverIsFollowedByANewGameAtOnce", "front\n", "start\n" + tenWrong + "tick 159",
        { { "ticks", "159" }, { "timer", "true" }, { "EndCountdown", "-1" }, { "WizardIndex", "0" },
            { "CageY", "128" }, { "CageTargetY", "128" }, { "lblWord", "\"_ _ _ _ _ \"" },
            { "tiles", "\"..........................\"" } },
        { lossMessage } },
    { "theEmptyWordsLossMessageEndsInItsThreeBlanks", "\n", "start\n" + tenWrong + "tick 159",
        { { "ticks", "159" }, { "lblWord", "\"\"" } },
        { "     Game Over!\r\nThe Magic Word was:\r\n\r\n   " } },
    { "theMessageCapitalisesOnlyAToZ", "caf\xC3\xA9-x\n",
        "start\nletter b\nletter d\nletter g\nletter h\nletter i\nletter j\nletter k\nletter l\nletter "
        "m\nletter n"
        "\ntick 159",
        { { "ticks", "159" } }, { "     Game Over!\r\nThe Magic Word was:\r\n\r\n   CAF\xC3\xA9-X" } },
    { "nineWrongGuessesNeverFreeTheDragon", "front\n", "start\n" + nineWrong + "tick 300",
        { { "CageY", "-52" }, { "EndCountdown", "-1" } } },
    { "aTenthAfterNineFreesTheDragonNineTicksLater", "front\n",
        "start\n" + nineWrong + "tick 100\nletter k\ntick 8\nstate\ntick 1",
        { { "CageY", "-70" }, { "ActorIndex", "3" }, { "EndCountdown", "60" }, { "ticks", "109" } } },
    { "theCompletingGuessTurnsTheDragonIntoTheRatAtTheNextTick", "ab\n", "start\nletter a\nletter b\ntick 1",
        { { "ActorIndex", "4" }, { "ActorX", "102" }, { "ActorY", "200" }, { "EndCountdown", "79" } } },
    { "congratulationsDoesNotOpenBeforeThe80thTick", "ab\n", "start\nletter a\nletter b\ntick 79",
        { { "EndCountdown", "1" }, { "WordFound", "true" } } },
    { "congratulationsOpensInThe80thTickAndANewGameFollows", "ab\n", "start\nletter a\nletter b\ntick 80",
        { { "ticks", "80" }, { "WordFound", "false" }, { "EndCountdown", "-1" }, { "lblWord", "\"_ _ \"" },
            { "timer", "true" } },
        { "    Congratulations!\r\nYou found the Magic Word:\r\n\r\n     AB" } },
    { "aWinWhileEscapedOutrunsGameOver", "front\n",
        "start\n" + tenWrong + "tick 100\nletter f\nletter r\nletter o\nletter n\nletter t\ntick 79",
        { { "WordFound", "true" }, { "EndCountdown", "1" }, { "ActorIndex", "4" }, { "ticks", "179" } } },
    { "aWinWhileEscapedEndsWithCongratulations", "front\n",
        "start\n" + tenWrong + "tick 100\nletter f\nletter r\nletter o\nletter n\nletter t\ntick 80",
        { { "ticks", "180" }, { "WordFound", "false" } },
        { "    Congratulations!\r\nYou found the Magic Word:\r\n\r\n     FRONT" } },
    // The wand burns from tick 119; the win falls due at tick 210, when the
    // burning-wand step would also find the countdown at 0.
    { "aWinWhileTheWandBurnsShowsOnlyTheWinMessage", "front\n",
        "start\n" + tenWrong + "tick 130\nletter f\nletter r\nletter o\nletter n\nletter t\ntick 80",
        { { "ticks", "210" }, { "WizardIndex", "0" }, { "WordFound", "false" }, { "EndCountdown", "-1" } },
        { "    Congratulations!\r\nYou found the Magic Word:\r\n\r\n     FRONT" } },
    { "newGameDuringTheCountdownDropsTheMessage", "ab\n", "start\nletter a\nletter b\ntick 40\nnew\ntick 100",
        { { "WordFound", "false" }, { "EndCountdown", "-1" }, { "ticks", "140" } } },
    { "newGameInTheMiddleResetsTilesSceneAndPattern", "front\n", "start\nletter f\nletter q\ntick 5\nnew",
        { { "lblWord", "\"_ _ _ _ _ \"" }, { "tiles", "\"..........................\"" }, { "CageY", "128" },
            { "CageTargetY", "128" }, { "WizardFrame", "0" } } },
    { "soundTogglesTheCheckMark", "front\n", "start\nsound", { { "sound", "false" } } },
};

// Each element of the array becomes a test of its own, named after its case, so a single rule can
// be run or can fail alone. A new case needs only a new entry in the array.
INSTANTIATE_TEST_SUITE_P(Cases, ScriptedPlay, testing::ValuesIn(scriptCases),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace kelvaro
