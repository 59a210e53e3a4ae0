// The Windows layer places its controls from game/WindowLayout.h, the desktop
// from platform/qt/WindowGeometry.h: both must give the same window.

#include "game/WindowLayout.h"
#include "platform/qt/WindowGeometry.h"

#include <gtest/gtest.h>

using namespace kelvaro;

namespace {

// Compares two independent tables of the same window, one in plain rectangles and one in QRect,
// value by value. The test walks through the client size, the named controls, the tiles, the font
// sizes and the timer interval, and passes a label to expectSame so that a mismatch names its
// control.
void expectSame(const WindowLayout::Rect& plain, const QRect& qt, const char* what)
{
    EXPECT_EQ(plain.left, qt.left()) << what;
    EXPECT_EQ(plain.top, qt.top()) << what;
    // Width and height are compared, not the far edges, since QRect::right() is left plus width
    // minus one.
    EXPECT_EQ(plain.width, qt.width()) << what;
    EXPECT_EQ(plain.height, qt.height()) << what;
}

TEST(WindowLayout, EveryControlStandsWhereTheDesktopPutsIt)
{
    EXPECT_EQ(WindowLayout::clientWidth, WindowGeometry::clientWidth);
    EXPECT_EQ(WindowLayout::clientHeight, WindowGeometry::clientHeight);
    expectSame(WindowLayout::pnlLeft, WindowGeometry::pnlLeft, "pnlLeft");
    expectSame(WindowLayout::btnExit, WindowGeometry::btnExit, "btnExit");
    expectSame(WindowLayout::imgSpace, WindowGeometry::imgSpace, "imgSpace");
    expectSame(WindowLayout::lblWord, WindowGeometry::lblWord, "lblWord");
    // These bounds drive the loop below for both tables, so a difference ends the test here.
    ASSERT_EQ(WindowLayout::firstTile, WindowGeometry::firstTile);
    ASSERT_EQ(WindowLayout::lastTile, WindowGeometry::lastTile);
    for (int n = WindowLayout::firstTile; n <= WindowLayout::lastTile; ++n)
        expectSame(WindowLayout::tile(n), WindowGeometry::tile(n), ("Panel" + std::to_string(n)).c_str());
    EXPECT_EQ(WindowLayout::windowFontPixels, WindowGeometry::windowFontPixels);
    EXPECT_EQ(WindowLayout::tileFontPixels, WindowGeometry::tileFontPixels);
    EXPECT_EQ(WindowLayout::wordFontPixels, WindowGeometry::wordFontPixels);
    EXPECT_EQ(WindowLayout::timerIntervalMs, WindowGeometry::timerIntervalMs);
}

} // namespace
