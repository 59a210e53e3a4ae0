#pragma once

// Where every control of the main window stands, in pixels of its parent's
// client area, for window layers that take plain numbers (the Windows layer).
// The desktop's platform/qt/WindowGeometry.h holds the same figures as QRects;
// the two are compared in tests/qt/WindowLayoutTest.cpp until one of them goes.

namespace kelvaro::WindowLayout {

struct Rect {
    int left;
    int top;
    int width;
    int height;
};

inline constexpr int clientWidth = 612;
inline constexpr int clientHeight = 394;

// Children of the window's client area.
inline constexpr Rect pnlLeft { 0, 0, 520, 393 };
inline constexpr Rect btnExit { 528, 352, 73, 33 };

// Children of pnlLeft.
inline constexpr Rect imgSpace { 10, 48, 500, 337 };
inline constexpr Rect lblWord { 8, 8, 505, 40 };

// Two columns of 13 tiles on a 24-pixel pitch; a tile is a pixel taller than
// the pitch, so each row overlaps the one above by one pixel.
inline constexpr int firstTile = 2;
inline constexpr int lastTile = 27;
inline constexpr int tileWidth = 33;
inline constexpr int tileHeight = 25;
inline constexpr int tileLeftEven = 528;
inline constexpr int tileLeftOdd = 568;
inline constexpr int tileTop = 8;
inline constexpr int tilePitch = 24;

constexpr Rect tile(int n)
{
    const int i = n - firstTile;
    return { i % 2 == 0 ? tileLeftEven : tileLeftOdd, tileTop + tilePitch * (i / 2), tileWidth, tileHeight };
}

// Character heights in pixels.
inline constexpr int windowFontPixels = 13;
inline constexpr int tileFontPixels = 16;
inline constexpr int wordFontPixels = 29;

inline constexpr int timerIntervalMs = 100;

} // namespace kelvaro::WindowLayout
