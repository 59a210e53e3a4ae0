#pragma once

// The face the game's fixed colours were chosen for: the classic light button
// face with black text. The window's client area and everything on it use it
// whatever the desktop's theme, so that the navy word and the black, green and
// red tile captions never stand on a dark background.

#include <QColor>
#include <QPalette>

namespace kelvaro {

inline const QColor classicButtonFace { 0xF0, 0xF0, 0xF0 };

QPalette readablePalette();

} // namespace kelvaro
