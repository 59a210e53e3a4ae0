#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

#include "services/dialogs/ShortenedText.h"

namespace kelvaro {
namespace {

// Every character 10 pixels wide, the ellipsis too.
int tenEach(std::u16string_view line)
{
    return static_cast<int>(line.size()) * 10;
}

struct ShortenCase {
    const char* name;
    std::u16string text;
    int maxWidth;
    int maxLines;
    std::u16string shown;
};

class ShortenedTextCases : public testing::TestWithParam<ShortenCase> { };

TEST_P(ShortenedTextCases, ShowsWhatFitsAndKeepsBothEnds)
{
    const ShortenCase& c = GetParam();
    EXPECT_EQ(shortenedText(c.text, tenEach, c.maxWidth, c.maxLines), c.shown);
}

INSTANTIATE_TEST_SUITE_P(Cases, ShortenedTextCases,
    testing::Values(
        ShortenCase { "fittingTextUnchanged", u"Game Over!\r\nZEBRA", 100, 5, u"Game Over!\r\nZEBRA" },
        ShortenCase { "lineFeedsBecomeCrLf", u"a\nb", 100, 5, u"a\r\nb" },
        // 9 characters fit in 90 pixels: four of each end and the ellipsis.
        ShortenCase { "wideLineElidedInTheMiddle", u"ABCDEFGHIJKLMNOPQRSTUVWXYZ", 90, 5, u"ABCD\u2026WXYZ" },
        ShortenCase { "onlyTheWideLineShortened", u"short\r\nABCDEFGHIJKLMNOPQRSTUVWXYZ", 90, 5,
            u"short\r\nABCD\u2026WXYZ" },
        ShortenCase {
            "tooManyLinesKeepFirstAndLast", u"1\r\n2\r\n3\r\n4\r\n5\r\n6", 100, 4, u"1\r\n2\r\n\u2026\r\n6" },
        ShortenCase { "atLeastThreeLines", u"1\r\n2\r\n3\r\n4", 100, 1, u"1\r\n\u2026\r\n4" },
        ShortenCase { "noRoomKeepsOneCharacterEachSide", u"ABCDEFGH", 5, 5, u"A\u2026H" },
        // A cut through the surrogate pair would fit 90 pixels; the pair stays
        // whole, so one character less of each end is kept.
        ShortenCase { "surrogatePairNotCut", u"ABC\U0001F409DEFGHIJKLMN", 90, 5, u"ABC\u2026LMN" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ShortenedText, AHugeWordFitsItsWidth)
{
    const std::u16string word(200000, u'A');
    const std::u16string text = u"    Congratulations!\r\nYou found the Magic Word:\r\n\r\n     " + word;
    const std::u16string shown = shortenedText(text, tenEach, 400, 20);
    const std::size_t lastBreak = shown.rfind(u"\r\n");
    ASSERT_NE(lastBreak, std::u16string::npos);
    const std::u16string lastLine = shown.substr(lastBreak + 2);
    EXPECT_LE(tenEach(lastLine), 400);
    EXPECT_GE(tenEach(lastLine), 390);
    EXPECT_EQ(lastLine.back(), u'A');
    EXPECT_EQ(shown.substr(0, lastBreak), u"    Congratulations!\r\nYou found the Magic Word:\r\n");
}

// A line of 16 Mi characters, the end-of-game message of the largest word
// list: what shows is the line's ends as for a short over-long line, and the
// fitting measures no more than a few widths of the box, not the line.
TEST(ShortenedText, AHugeLineIsFittedMeasuringOnlyWhatTheBoxCanShow)
{
    std::u16string word;
    word.reserve(std::size_t { 16 } << 20);
    while (word.size() < (std::size_t { 16 } << 20))
        word += u"abcdefghijklm";
    word.resize(std::size_t { 16 } << 20);
    const std::u16string text = u"    Game Over!\r\nThe Magic Word was:\r\n\r\n     " + word;
    std::size_t measured = 0;
    std::size_t longest = 0;
    const LineWidth counting = [&](std::u16string_view line) {
        measured += line.size();
        longest = std::max(longest, line.size());
        return tenEach(line);
    };
    const int maxWidth = 400;
    const std::u16string shown = shortenedText(text, counting, maxWidth, 20);
    // 39 characters fit in 400 pixels: 19 of each end and the ellipsis.
    const std::u16string_view tail = std::u16string_view(word).substr(word.size() - 19);
    EXPECT_EQ(shown,
        u"    Game Over!\r\nThe Magic Word was:\r\n\r\n     abcdefghijklma\u2026" + std::u16string(tail));
    // Each measurement is of a line of at most twice the box's width in
    // characters and an ellipsis; a halving search takes a few dozen.
    EXPECT_LE(longest, std::size_t { 2 * maxWidth + 3 });
    EXPECT_LE(measured, std::size_t { 40 * (2 * maxWidth + 3) });
}

} // namespace
} // namespace kelvaro
