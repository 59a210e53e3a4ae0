#pragma once

// Where a window's frame goes on a screen: the main window and the message
// boxes are centred, but never so that a part of the frame, the menu bar or
// a button is off the screen.

#include <QPoint>
#include <QRect>
#include <QSize>

#include <algorithm>

namespace kelvaro {

// The top left corner for a frame of that size centred on centre, moved as
// little as needed for the whole frame to lie in area. Along a side where the
// frame is larger than the area, it starts at the area's edge (the top or the
// left), so that the menu bar and the first controls stay in sight.
inline QPoint placedOnScreen(QSize frame, QPoint centre, const QRect& area)
{
    const QPoint centred = centre - QPoint(frame.width() / 2, frame.height() / 2);
    return { std::clamp(centred.x(), area.left(), std::max(area.left(), area.right() + 1 - frame.width())),
        std::clamp(centred.y(), area.top(), std::max(area.top(), area.bottom() + 1 - frame.height())) };
}

} // namespace kelvaro
