// What a screen reader hears: the tile states, the spelt word pattern, the
// scene's description and the spoken sentences, as pure functions and as the
// game announces them.
#include <gtest/gtest.h>

#include "game/SceneConstants.h"
#include "game/SpokenText.h"
#include "tests/game/GameFixture.h"

namespace kelvaro {
namespace {

using testing_support::FixtureGame;

// Checks the spoken texts in two ways: first the functions that build them, called with plain
// values, then the lists of descriptions and announcements a simulated window collects while a
// script is played. The fixture's word list holds only "front", so the script knows which letters
// are right. Descriptions are listed when they change, while announcements follow each guess, each
// game start and the stages of a loss. The huge patterns make sure that speech stays short however
// long the word is.
TEST(SpokenText, TileStatesHaveTheirWords)
{
    EXPECT_EQ(tileStateText(TileState::NotTried), "not tried");
    EXPECT_EQ(tileStateText(TileState::InWord), "in the word");
    EXPECT_EQ(tileStateText(TileState::NotInWord), "not in the word");
    EXPECT_EQ(tileStateText(TileState::Unavailable), "unavailable");
}

TEST(SpokenText, PatternIsSpeltPlaceByPlace)
{
    // A place takes two characters, itself and a blank, so these 14 characters are 7 places.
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
    // Exactly a hundred places are still spelt out in full, with no count of further letters at
    // the end.
    EXPECT_EQ(spokenPattern(pattern), hundred);

    // A million places: the speech stays the size of a hundred.
    pattern += U"q ";
    std::u32string million = pattern;
    // The q is place 101, the first one not spelt, so it must not be heard. Two million characters
    // make a million places, of which 100 are spelt and 999900 counted.
    million.resize(2'000'000, U'_');
    // resize() filled up with underscores alone; the odd positions are the separators and must be
    // blanks.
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
    // The count is worked out from how far the cage has risen, not from the letters: three lifts
    // above its start give 3. With no letters to name, the text ends without a colon.
    EXPECT_EQ(sceneDescription(seatedDragon, wandWizard, false, cageStartY, U""), "0 of 10 wrong letters");
    EXPECT_EQ(
        sceneDescription(lyingDragon, wandWizard, false, cageStartY - 3 * cageLiftPerWrongGuess, U"CQX"),
        "3 of 10 wrong letters: C, Q, X");
    // Twelve lifts are spoken as 10 of 10, but the twelve letters are still named.
    EXPECT_EQ(sceneDescription(
                  wailingDragon, wandWizard, false, cageStartY - 12 * cageLiftPerWrongGuess, U"ABCDEFGHIJKL"),
        "10 of 10 wrong letters: A, B, C, D, E, F, G, H, I, J, K, L");
    EXPECT_EQ(
        sceneDescription(escapedDragon, wandWizard, false, -72, U"ABCDEFGHIJ"), "The dragon has escaped");
    // The outcomes have an order: a burning wizard is told before the escaped dragon, and a found
    // word before both. Once there is an outcome, the count and the letters are left out.
    EXPECT_EQ(
        sceneDescription(escapedDragon, burningWizard, false, -72, U"ABCDEFGHIJ"), "The wand has burnt away");
    // The flag alone decides, even while the actor is still a dragon because no tick has drawn the
    // rat yet.
    EXPECT_EQ(sceneDescription(seatedDragon, wandWizard, true, cageStartY, U"Q"),
        "The dragon has turned into a rat");
    EXPECT_EQ(sceneDescription(rat, wandWizard, true, cageStartY, U""), "The dragon has turned into a rat");
    // Found while the wand burns: the rat is the outcome.
    EXPECT_EQ(
        sceneDescription(escapedDragon, burningWizard, true, -72, U""), "The dragon has turned into a rat");
}

TEST(SpokenText, SceneOutcomeIsEmptyWhileTheDragonIsCaged)
{
    using namespace scene;
    EXPECT_EQ(sceneOutcome(seatedDragon, wandWizard, false), "");
    EXPECT_EQ(sceneOutcome(wailingDragon, wandWizard, false), "");
    EXPECT_EQ(sceneOutcome(escapedDragon, wandWizard, false), "The dragon has escaped");
    EXPECT_EQ(sceneOutcome(escapedDragon, burningWizard, false), "The wand has burnt away");
    EXPECT_EQ(sceneOutcome(lyingDragon, wandWizard, true), "The dragon has turned into a rat");
}

TEST(SpokenText, WrongCountStopsAtTheLimit)
{
    EXPECT_EQ(wrongCountText(0), "0 of 10 wrong letters");
    EXPECT_EQ(wrongCountText(3), "3 of 10 wrong letters");
    EXPECT_EQ(wrongCountText(10), "10 of 10 wrong letters");
    // Counts outside the range are brought back to its ends: 14 is spoken as 10 and -1 as 0.
    EXPECT_EQ(wrongCountText(14), "10 of 10 wrong letters");
    EXPECT_EQ(wrongCountText(-1), "0 of 10 wrong letters");
}

struct GuessCase {
    // Also becomes the last part of the test's name, so it must be unique and hold only letters,
    // digits or underscores.
    const char* name;
    char32_t letter;
    bool triedBefore;
    bool inWord;
    std::u32string pattern;
    int wrong;
    std::string expected;
};

// googletest finds this overload through the type's namespace. Without it, a failing case would be
// printed as the raw bytes of the struct.
void PrintTo(const GuessCase& c, std::ostream* os)
{
    *os << c.name;
}

class GuessSentences : public testing::TestWithParam<GuessCase> { };

TEST_P(GuessSentences, SayTheLetterThePatternAndTheWrongCount)
{
    const GuessCase& c = GetParam();
    EXPECT_EQ(guessSentence(c.letter, c.triedBefore, c.inWord, c.pattern, c.wrong), c.expected);
}

// Letters are given in both cases and spoken as capitals. The last case also has 12 wrong guesses,
// which the sentence gives as 10.
INSTANTIATE_TEST_SUITE_P(SpokenText, GuessSentences,
    testing::Values(GuessCase { "right", U'e', false, true, U"_ e _ _ _ ", 1,
                        "E is in the word. Magic Word, 5 letters: blank, e, blank, blank, blank. "
                        "1 of 10 wrong letters." },
        GuessCase { "wrong", U'Q', false, false, U"_ e _ _ _ ", 2,
            "Q is not in the word. Magic Word, 5 letters: blank, e, blank, blank, blank. 2 of 10 wrong "
            "letters." },
        GuessCase { "rightAgain", U'E', true, true, U"_ e _ _ _ ", 2,
            "E was tried before and is in the word. Magic Word, 5 letters: blank, e, blank, blank, blank. "
            "2 of 10 wrong letters." },
        GuessCase { "wrongAgain", U'q', true, false, U"_ ", 12,
            "Q was tried before and is not in the word. Magic Word, 1 letter: blank. 10 of 10 wrong "
            "letters." }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SpokenText, GuessSentenceForAHugeWordStaysSmall)
{
    // Sixteen million characters are eight million places; less the hundred spelt, 7999900 are
    // left to count.
    std::u32string huge(16'000'000, U' ');
    for (std::size_t i = 0; i < huge.size(); i += 2)
        huge[i] = U'_';
    const std::string sentence = guessSentence(U'a', false, false, huge, 1);
    EXPECT_TRUE(sentence.ends_with("and 7999900 more letters. 1 of 10 wrong letters."))
        << sentence.substr(0, 80);
    EXPECT_LT(sentence.size(), 1000u);
}

TEST(SpokenText, GameStartSaysTheWordsLength)
{
    EXPECT_EQ(gameStartSentence(5), "New game. The Magic Word has 5 letters.");
    EXPECT_EQ(gameStartSentence(1), "New game. The Magic Word has 1 letter.");
    EXPECT_EQ(gameStartSentence(0), "New game. The Magic Word has no letters.");
}

// Builds the descriptions a game should go through as its wrong letters come in. "AB" gives three
// texts: the bare "0 of 10 wrong letters", then "1 of 10 wrong letters: A", then "2 of 10 wrong
// letters: A, B". The count stops at 10 while the list of letters goes on growing, so an eleventh
// letter still makes a new text.
std::vector<std::string> wrongCounts(const std::string& letters)
{
    std::vector<std::string> texts { "0 of 10 wrong letters" };
    std::string named;
    for (std::size_t i = 0; i < letters.size(); ++i) {
        named += (i == 0 ? ": " : ", ") + std::string(1, letters[i]);
        texts.push_back(std::to_string(std::min<std::size_t>(i + 1, 10)) + " of 10 wrong letters" + named);
    }
    return texts;
}

TEST(SpokenText, LostGameIsAnnouncedOnceAtEachChangeAndTheNextGameAfterIt)
{
    FixtureGame game("front\n");
    game.run("start\nletter a\nletter b\nletter c\nletter d\nletter e\nletter g\nletter h\nletter i\n"
             "letter j\nletter k\nletter k\nletter l\ntick 200\n");
    // a, b, c, d, e, g, h, i, j, k and l are wrong, the count stops at ten, and
    // k pressed again changes nothing.
    std::vector<std::string> expected = wrongCounts("ABCDEGHIJKL");
    // The 200 ticks add three more: the escape, the burnt wand, and the empty count of the game
    // that starts by itself.
    expected.insert(
        expected.end(), { "The dragon has escaped", "The wand has burnt away", "0 of 10 wrong letters" });
    EXPECT_EQ(game.sim.window().sceneDescriptions(), expected);
}

TEST(SpokenText, WonGameIsAnnouncedAtTheCompletingGuess)
{
    FixtureGame game("front\n");
    game.run("start\nletter q\nletter f\nletter r\nletter o\nletter n\nletter t\nstate\ntick 100\n");
    // The right letters f, r, o and n leave the description as it was, so they add no entry. The
    // rat comes with the t, before any tick, and the last entry is the new game reached within the
    // 100 ticks.
    EXPECT_EQ(game.sim.window().sceneDescriptions(),
        (std::vector<std::string> { "0 of 10 wrong letters", "1 of 10 wrong letters: Q",
            "The dragon has turned into a rat", "0 of 10 wrong letters" }));
}

TEST(SpokenText, EveryGuessAndEveryGameStartIsSpokenWithTheEndOnce)
{
    FixtureGame game("front\n");
    // The second f changes neither the pattern nor the count, yet it is spoken again, unlike a
    // description, which is listed only when it differs.
    game.run("start\nletter q\nletter f\nletter f\nletter r\nletter o\nletter n\nletter t\ntick 100\n");
    const std::string blanks = "Magic Word, 5 letters: ";
    EXPECT_EQ(game.sim.window().announcements(),
        (std::vector<std::string> { "New game. The Magic Word has 5 letters.",
            "Q is not in the word. " + blanks + "blank, blank, blank, blank, blank. 1 of 10 wrong letters.",
            "F is in the word. " + blanks + "f, blank, blank, blank, blank. 1 of 10 wrong letters.",
            "F was tried before and is in the word. " + blanks
                + "f, blank, blank, blank, blank. 1 of 10 wrong letters.",
            "R is in the word. " + blanks + "f, r, blank, blank, blank. 1 of 10 wrong letters.",
            "O is in the word. " + blanks + "f, r, o, blank, blank. 1 of 10 wrong letters.",
            "N is in the word. " + blanks + "f, r, o, n, blank. 1 of 10 wrong letters.",
            // The completing guess carries the rat; no tick says it again.
            "T is in the word. " + blanks
                + "f, r, o, n, t. 1 of 10 wrong letters. The dragon has turned into a rat.",
            "New game. The Magic Word has 5 letters." }));
}

TEST(SpokenText, LostGameSpeaksTheEscapeAndTheWandOnceEach)
{
    FixtureGame game("front\n");
    game.run("start\nletter a\nletter b\nletter c\nletter d\nletter e\nletter g\nletter h\nletter i\n"
             "letter j\nletter k\ntick 200\n");
    const std::vector<std::string>& said = game.sim.window().announcements();
    // One game start, ten guesses, the escape, the wand and the next start make 14. It is an
    // ASSERT because the lines below index into the list.
    ASSERT_EQ(said.size(), 14u);
    EXPECT_EQ(said[10],
        "K is not in the word. Magic Word, 5 letters: blank, blank, blank, blank, blank. "
        "10 of 10 wrong letters.");
    EXPECT_EQ(said[11], "The dragon has escaped.");
    EXPECT_EQ(said[12], "The wand has burnt away.");
    EXPECT_EQ(said[13], "New game. The Magic Word has 5 letters.");
}

TEST(SpokenText, TilesShowWhatTheRulesSay)
{
    FixtureGame game("front\n");
    game.run("start\nletter q\nletter f\nletter f\nletter x\nletter x\n");
    // The letter tiles follow two others, so a is tile 2, f is tile 7 and z is tile 27.
    const auto tile = [&game](char letter) { return game.sim.window().tile(2 + (letter - 'a')); };
    EXPECT_EQ(tile('a'), (TileView { true, Colors::black, Bevel::Raised, TileState::NotTried }));
    EXPECT_EQ(tile('q'), (TileView { true, Colors::red, Bevel::Lowered, TileState::NotInWord }));
    // Pressed again, a right tile turns red, as it always has, but its letter is still in the word.
    EXPECT_EQ(tile('f'), (TileView { true, Colors::red, Bevel::Lowered, TileState::InWord }));
    EXPECT_EQ(tile('x'), (TileView { true, Colors::red, Bevel::Lowered, TileState::NotInWord }));
    game.run("letter r\n");
    // Pressed once, a right letter is green; it is the second press that turned f red above.
    EXPECT_EQ(tile('r'), (TileView { true, Colors::green, Bevel::Lowered, TileState::InWord }));
}

} // namespace
} // namespace kelvaro
