// The rules of one game as a value, without a window: what a guess answers and
// how the pattern, the tried letters and the wrong count follow it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/Round.h"
#include "game/Utf8.h"

namespace kelvaro {
namespace {

// One game played from `word`: the characters of `letters` are guessed in order, and `answers`
// holds one result per guess. `pattern` takes two characters for each place, the letter or an
// underscore and then a blank, so the five letters of "zebra" give ten characters.
struct GuessCase {
    const char* name;
    std::u32string word;
    std::u32string letters;
    std::vector<GuessResult> answers;
    std::u32string pattern;
    int wrong;
};

class RoundGuesses : public testing::TestWithParam<GuessCase> { };

TEST_P(RoundGuesses, AnswerAndLeaveThePatternAndTheWrongCount)
{
    const GuessCase& c = GetParam();
    Round round(c.word);
    std::vector<GuessResult> answers;
    for (const char32_t letter : c.letters)
        answers.push_back(round.guess(letter));
    EXPECT_EQ(answers, c.answers);
    EXPECT_EQ(u32ToUtf8(round.pattern()), u32ToUtf8(c.pattern));
    EXPECT_EQ(round.wrongCount(), c.wrong);
}

using enum GuessResult;

// Two cases end on the same pattern, "a _ b ", with different answers. In "a b" the blank cannot
// be guessed, so its place stays hidden and the last letter is only Right; in "a_b" the underscore
// counts as uncovered, so it is Found. The text of the pattern therefore cannot tell whether a
// game is won. Characters outside a to z, such as é or 1, answer AlreadyTried and leave the wrong
// count alone.
INSTANTIATE_TEST_SUITE_P(Cases, RoundGuesses,
    testing::Values(GuessCase { "aNewWordIsAllPlaceholders", U"zebra", U"", {}, U"_ _ _ _ _ ", 0 },
        GuessCase {
            "aRightLetterUncoversEveryPlaceItStandsIn", U"banana", U"a", { Right }, U"_ a _ a _ a ", 0 },
        GuessCase { "aWrongLetterCountsOnce", U"zebra", U"qq", { Wrong, AlreadyTried }, U"_ _ _ _ _ ", 1 },
        GuessCase { "aFoundLetterTriedAgainChangesNothing", U"zebra", U"ee", { Right, AlreadyTried },
            U"_ e _ _ _ ", 0 },
        GuessCase { "caseIsFoldedOnBothSidesAndShownInLowerCase", U"Sunday", U"sUNDAy",
            { Right, Right, Right, Right, Right, Found }, U"s u n d a y ", 0 },
        GuessCase {
            "theLetterOfAnotherCaseCountsAsTried", U"ox", U"oO", { Right, AlreadyTried }, U"o _ ", 0 },
        GuessCase { "theLastHiddenLetterFindsTheWord", U"ox", U"qxo", { Wrong, Right, Found }, U"o x ", 1 },
        GuessCase {
            "aBlankNoTileCarriesKeepsTheWordFromBeingFound", U"a b", U"ab", { Right, Right }, U"a _ b ", 0 },
        GuessCase { "anUnderscoreInTheWordCountsAsUncovered", U"a_b", U"ab", { Right, Found }, U"a _ b ", 0 },
        GuessCase { "everyLetterIsWrongForTheEmptyWord", U"", U"ae", { Wrong, Wrong }, U"", 2 },
        GuessCase { "lettersAfterTheWinAreStillWrongOrTried", U"ab", U"abzab",
            { Right, Found, Wrong, AlreadyTried, AlreadyTried }, U"a b ", 1 },
        GuessCase { "onlyTheLettersAToZCanBeTried", U"\u00e9t\u00e9", U"\u00e9t1",
            { AlreadyTried, Right, AlreadyTried }, U"_ t _ ", 0 }),
    [](const testing::TestParamInfo<GuessCase>& info) { return std::string(info.param.name); });

TEST(Round, RemembersWhichLettersWereTriedInEitherCase)
{
    Round round(U"front");
    EXPECT_FALSE(round.tried(U'f'));
    round.guess(U'F');
    round.guess(U'q');
    EXPECT_TRUE(round.tried(U'f'));
    EXPECT_TRUE(round.tried(U'Q'));
    // r stands in the word but has not been guessed: `tried` follows the guesses, not the
    // uncovered places.
    EXPECT_FALSE(round.tried(U'r'));
    EXPECT_EQ(round.magicWord(), U"front");
}

TEST(Round, KnowsWhichLettersTheWordHoldsAndWhichTriedOnesAreWrong)
{
    Round round(U"Front-é");
    EXPECT_TRUE(round.holds(U'f'));
    EXPECT_TRUE(round.holds(U'F'));
    EXPECT_TRUE(round.holds(U't'));
    EXPECT_FALSE(round.holds(U'q'));
    // The hyphen and the é do stand in the word, yet `holds` answers for the letters a to z alone.
    EXPECT_FALSE(round.holds(U'-'));
    EXPECT_FALSE(round.holds(U'é'));
    EXPECT_EQ(round.wrongLetters(), U"");
    for (const char32_t c : { U'z', U'r', U'Q', U'a', U'q' })
        round.guess(c);
    // In the alphabet's order, in capitals, each once; right letters are not named.
    EXPECT_EQ(round.wrongLetters(), U"AQZ");
    // Of the five guesses r is right and the last q repeats Q in the other case, which leaves z, Q
    // and a as the three that count.
    EXPECT_EQ(round.wrongCount(), 3);
}

TEST(Round, PatternViewReadsThePlacesAsThePatternIsWritten)
{
    Round round(U"Kelvaro");
    round.guess(U'a');
    round.guess(U'K');
    const WordPattern view = round.patternView();
    // Seven places of two characters each. Even offsets carry the place, offset / 2, and odd ones
    // its blank, so offset 8 is place 4, the a.
    EXPECT_EQ(view.size(), 14u);
    EXPECT_EQ(view.text(), round.pattern());
    EXPECT_EQ(view.text(), U"k _ _ _ a _ _ ");
    EXPECT_EQ(view.at(0), U'k');
    EXPECT_EQ(view.at(1), U' ');
    EXPECT_EQ(view.at(8), U'a');
    // Slices stop at the end, wherever they start.
    EXPECT_EQ(view.slice(7, 4), U" a _");
    // Ten characters are asked for, but only offsets 12 and 13 are left. A start at the end (14)
    // or past it (20) gives an empty slice, not an error.
    EXPECT_EQ(view.slice(12, 10), U"_ ");
    EXPECT_EQ(view.slice(14, 3), U"");
    EXPECT_EQ(view.slice(20, 3), U"");
}

// The constructor takes text that already has its blanks and adds none, while `ofPlaces` puts a
// blank after each place. The character beyond 16 bits is a single char32_t, so it counts once and
// the size is 4.
TEST(WordPattern, AWrittenOutPatternReadsAsItStands)
{
    const WordPattern written(U"_ \U0001F409 ");
    EXPECT_EQ(written.size(), 4u);
    EXPECT_EQ(written.at(2), U'\U0001F409');
    EXPECT_EQ(written.slice(1, 2), U" \U0001F409");
    EXPECT_EQ(written.text(), U"_ \U0001F409 ");
    EXPECT_EQ(WordPattern(U"").size(), 0u);
    EXPECT_EQ(WordPattern::ofPlaces(U"").text(), U"");
}

// `pixels` is the label's width and also the largest number of characters handed to it.
// `fitsNoFont` is expected once the pattern, at two characters a place, is longer than that: "ab_"
// makes 6 characters and may fit 6 pixels, "abcde" makes 10 and cannot fit 4.
struct ShownPartCase {
    const char* name;
    std::u32string places;
    std::size_t pixels;
    bool fitsNoFont;
    std::u32string centred;
    std::u32string leading;
};

class WordPatternShownParts : public testing::TestWithParam<ShownPartCase> { };

TEST_P(WordPatternShownParts, ALabelGetsOnlyWhatItCanShow)
{
    const ShownPartCase& c = GetParam();
    const WordPattern pattern = WordPattern::ofPlaces(c.places);
    EXPECT_EQ(pattern.fitsNoFontIn(c.pixels), c.fitsNoFont);
    EXPECT_EQ(pattern.centredPart(c.pixels), c.centred);
    EXPECT_EQ(pattern.leadingPart(c.pixels), c.leading);
}

INSTANTIATE_TEST_SUITE_P(Cases, WordPatternShownParts,
    testing::Values(
        // A pattern as long as the label is pixels wide may still fit: whole.
        ShownPartCase { "asLongAsTheLabelWhole", U"ab_", 6, false, U"a b _ ", U"a b _ " },
        ShownPartCase { "shorterWhole", U"ab", 100, false, U"a b ", U"a b " },
        // Ten characters in a label of four pixels: the middle starts on a
        // place (offset 3 rounds down to 2), the leading part at the start.
        ShownPartCase { "longerMiddleOnAPlace", U"abcde", 4, true, U"b c ", U"a b " },
        ShownPartCase { "longerEvenMiddle", U"abcdef", 4, true, U"c d ", U"a b " },
        ShownPartCase { "noPixels", U"ab", 0, true, U"", U"" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WordPattern, TheShownPartOfAHugeWordIsAsLongAsTheLabelIsWide)
{
    // 8 Mi places; only the label's 505 characters are written out.
    std::u32string places(std::size_t { 8 } << 20, U'_');
    places[places.size() / 2] = U'x';
    const WordPattern pattern = WordPattern::ofPlaces(places);
    // The pattern has 16777216 characters. Half of what exceeds 505 is 8388355, rounded down to
    // the place at 8388354, so the x at offset 8388608 falls inside the part and the first
    // character is a placeholder, not a blank.
    const std::u32string centred = pattern.centredPart(505);
    ASSERT_EQ(centred.size(), 505u);
    EXPECT_EQ(centred.front(), U'_');
    EXPECT_NE(centred.find(U'x'), std::u32string::npos);
    EXPECT_EQ(pattern.leadingPart(505).size(), 505u);
    EXPECT_EQ(pattern.leadingPart(505).find(U'x'), std::u32string::npos);
}

TEST(Round, AHugeWordIsFoundWithoutComparingItWhole)
{
    // Every letter but the last guess's: the last one finds the word.
    std::u32string word(1'000'000, U'a');
    word.back() = U'b';
    Round round(word);
    EXPECT_EQ(round.guess(U'a'), GuessResult::Right);
    // Offset 1999996 is place 999998, the last a; offset 1999998 is place 999999, the b still
    // hidden.
    EXPECT_EQ(round.patternView().at(1'999'996), U'a');
    EXPECT_EQ(round.patternView().at(1'999'998), U'_');
    EXPECT_EQ(round.guess(U'b'), GuessResult::Found);
}

// A default-made round differs from one with an empty word: there a letter is Wrong and counts,
// here it is AlreadyTried and the count stays 0.
TEST(Round, NoGameCountsEveryLetterAsTried)
{
    Round none;
    EXPECT_TRUE(none.tried(U'a'));
    EXPECT_EQ(none.guess(U'a'), GuessResult::AlreadyTried);
    EXPECT_EQ(none.pattern(), U"");
    EXPECT_EQ(none.wrongCount(), 0);
}

} // namespace
} // namespace kelvaro
