#pragma once

// Where a widget is drawn, in the window system's pixels. A reader asks the
// accessibility bus for screen rectangles in those pixels and clicks there;
// the toolkit (Qt 6.4) answers in its device-independent pixels, which differ
// from the drawn ones once the window is scaled (QT_SCALE_FACTOR=2, say), so
// that a reader's click would land outside the tile it meant.

#include <QPoint>
#include <QRect>

class QWidget;

namespace kelvaro {

// The widget's rectangle on the screen as the window system draws it.
QRect drawnRect(const QWidget& widget);
// A rectangle in the widget's own coordinates, on the screen as drawn.
QRect drawnRect(const QWidget& widget, const QRect& local);

// A point in the window system's pixels, in the toolkit's pixels of the
// screen the widget is on.
QPoint toolkitPoint(const QWidget& widget, QPoint drawn);

} // namespace kelvaro
