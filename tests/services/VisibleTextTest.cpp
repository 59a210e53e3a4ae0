#include <gtest/gtest.h>

#include <string>

#include "services/dialogs/VisibleText.h"

namespace kelvaro {
namespace {

struct VisibleCase {
    const char* name;
    std::u16string text;
    std::size_t mostAcross;
    std::size_t mostLines;
    std::u16string visible;
};

class VisibleTextCases : public testing::TestWithParam<VisibleCase> { };

TEST_P(VisibleTextCases, KeepsWhatABoxOfThatSizeCouldShow)
{
    const VisibleCase& c = GetParam();
    EXPECT_EQ(visibleText(c.text, c.mostAcross, c.mostLines), c.visible);
}

INSTANTIATE_TEST_SUITE_P(Cases, VisibleTextCases,
    testing::Values(
        VisibleCase { "smallTextUnchanged", u"Game Over!\r\nZEBRA", 10, 5, u"Game Over!\r\nZEBRA" },
        // 2 * 3 + 1 characters could still all show in 3 pixels' worth of ends.
        VisibleCase { "lineJustShortEnoughUnchanged", u"ABCDEFG", 3, 5, u"ABCDEFG" },
        VisibleCase { "longLineKeepsBothEnds", u"ABCDEFGH", 3, 5, u"ABC\u2026FGH" },
        // The CR of a CR LF break is no character of the line and stays.
        VisibleCase { "crOfABreakStays", u"ABCDEFGH\r\nxy", 3, 5, u"ABC\u2026FGH\r\nxy" },
        VisibleCase { "crOfABreakDoesNotCount", u"ABCDEFG\r\nxy", 3, 5, u"ABCDEFG\r\nxy" },
        VisibleCase { "surrogatePairsStayWhole", u"AB\U0001F409CDEF\U0001F409GH", 3, 5,
            u"AB\U0001F409\u2026\U0001F409GH" },
        VisibleCase { "manyLinesKeepTheFirstAndTheLast", u"1\n2\n3\n4\n5\n6", 10, 2, u"1\n2\n\u2026\n6" },
        // With nothing left out between them no ellipsis line is added.
        VisibleCase { "oneLineMoreNoEllipsis", u"1\n2\n3", 10, 2, u"1\n2\n3" },
        VisibleCase { "boundsAtLeastOne", u"ABCD\nx\ny", 0, 0, u"A\u2026D\n\u2026\ny" }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace kelvaro
