#pragma once

// Where every control of the main window stands, as the desktop's QRects. The
// figures are the game's own window layout (game/WindowLayout.h); the window
// does no scaling and no layout: these are final.

#include <QRect>

#include "game/WindowLayout.h"

namespace kelvaro::WindowGeometry {

constexpr QRect toQRect(WindowLayout::Rect r)
{
    return { r.left, r.top, r.width, r.height };
}

inline constexpr int clientWidth = WindowLayout::clientWidth;
inline constexpr int clientHeight = WindowLayout::clientHeight;

// Children of the window's client area.
inline constexpr QRect pnlLeft = toQRect(WindowLayout::pnlLeft);
inline constexpr QRect btnExit = toQRect(WindowLayout::btnExit);

// Children of pnlLeft.
inline constexpr QRect imgSpace = toQRect(WindowLayout::imgSpace);
inline constexpr QRect lblWord = toQRect(WindowLayout::lblWord);

constexpr QRect tile(int n)
{
    return toQRect(WindowLayout::tile(n));
}

// Character heights in pixels.
inline constexpr int windowFontPixels = WindowLayout::windowFontPixels;
inline constexpr int tileFontPixels = WindowLayout::tileFontPixels;
inline constexpr int wordFontPixels = WindowLayout::wordFontPixels;
// The word label shrinks its font for a pattern too wide to show whole at
// wordFontPixels, but not below this size, where the letters stop being legible.
inline constexpr int wordFontMinPixels = 6;

} // namespace kelvaro::WindowGeometry
