/*
 * Tables of boundary values check the UTF-16 surrogate helpers in both directions, and which
 * values count as scalar values.
 */
#include <gtest/gtest.h>

#include "services/CodePoints.h"

namespace kelvaro {
namespace {

struct PairCase {
    char32_t character;
    char16_t high;
    char16_t low;
};

// A pair carries the character less 0x10000 in two halves of ten bits. For U+1F600 that leaves
// 0xF600: its upper bits 0x3D give 0xD83D and its lower bits 0x200 give 0xDE00.
TEST(CodePoints, SplitsAndJoinsEverySupplementaryBoundaryTheSameWay)
{
    // The first and last supplementary characters, one where the low half
    // wraps, and an emoji whose pair is printed in every UTF-16 reference.
    const PairCase cases[] = {
        { U'\U00010000', 0xD800, 0xDC00 },
        { U'\U000103FF', 0xD800, 0xDFFF },
        { U'\U00010400', 0xD801, 0xDC00 },
        { U'\U0001F600', 0xD83D, 0xDE00 },
        { U'\U0010FFFF', 0xDBFF, 0xDFFF },
    };
    for (const PairCase& c : cases) {
        EXPECT_EQ(highSurrogateOf(c.character), c.high) << std::hex << static_cast<unsigned>(c.character);
        EXPECT_EQ(lowSurrogateOf(c.character), c.low) << std::hex << static_cast<unsigned>(c.character);
        EXPECT_TRUE(isHighSurrogate(c.high));
        EXPECT_TRUE(isLowSurrogate(c.low));
        EXPECT_EQ(joinSurrogates(c.high, c.low), c.character);
    }
}

TEST(CodePoints, ScalarValuesExcludeSurrogatesAndWhatLiesBeyondTheLast)
{
    const std::pair<char32_t, bool> cases[] = {
        { 0x0000, true },
        { 0xD7FF, true },
        { 0xD800, false },
        { 0xDBFF, false },
        { 0xDC00, false },
        { 0xDFFF, false },
        { 0xE000, true },
        { 0xFFFD, true },
        { 0x10FFFF, true },
        { 0x110000, false },
        { 0xFFFFFFFF, false },
    };
    for (const auto& [value, scalar] : cases)
        EXPECT_EQ(isScalarValue(value), scalar) << std::hex << static_cast<unsigned>(value);
    // 0xDC00 is the first low half and 0xDBFF the last high half, so a range reaching one too far
    // across that border fails here.
    EXPECT_FALSE(isHighSurrogate(0xDC00));
    EXPECT_FALSE(isLowSurrogate(0xDBFF));
}

} // namespace
} // namespace kelvaro
