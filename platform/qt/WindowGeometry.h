#pragma once

// Where every control of the main window stands, in pixels of its parent's
// client area. The window does no scaling and no layout: these are final.

#include <QRect>

namespace kelvaro::WindowGeometry {

inline constexpr int clientWidth = 612;
inline constexpr int clientHeight = 394;

// Children of the window's client area.
inline constexpr QRect pnlLeft { 0, 0, 520, 393 };
inline constexpr QRect btnExit { 528, 352, 73, 33 };

// Children of pnlLeft.
inline constexpr QRect imgSpace { 10, 48, 500, 337 };
inline constexpr QRect lblWord { 8, 8, 505, 40 };

// The letter tiles stand in two columns on a 24-pixel pitch; each is a pixel
// taller than the pitch, so a row overlaps the one above by one pixel.
inline constexpr int firstTile = 2;
inline constexpr int lastTile = 27;
inline constexpr int tileWidth = 33;
inline constexpr int tileHeight = 25;
inline constexpr int tileLeftEven = 528;
inline constexpr int tileLeftOdd = 568;
inline constexpr int tileTop = 8;
inline constexpr int tilePitch = 24;

constexpr QRect tile(int n)
{
    const int i = n - firstTile;
    return { i % 2 == 0 ? tileLeftEven : tileLeftOdd, tileTop + tilePitch * (i / 2), tileWidth, tileHeight };
}

// Character heights in pixels.
inline constexpr int windowFontPixels = 13;
inline constexpr int tileFontPixels = 16;
inline constexpr int wordFontPixels = 29;
// The word label shrinks its font for a pattern too wide to show whole at
// wordFontPixels, but not below this size, where the letters stop being legible.
inline constexpr int wordFontMinPixels = 6;

inline constexpr int timerIntervalMs = 100;

} // namespace kelvaro::WindowGeometry
