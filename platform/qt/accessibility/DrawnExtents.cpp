#include "platform/qt/accessibility/DrawnExtents.h"

#include <QScreen>
#include <QWidget>

namespace kelvaro {

// The toolkit scales each screen about its top-left corner, which keeps the
// same coordinates in both systems of pixels; every other point moves away
// from it by the screen's device pixel ratio.
QRect drawnRect(const QWidget& widget)
{
    return drawnRect(widget, widget.rect());
}

QRect drawnRect(const QWidget& widget, const QRect& local)
{
    const QRect toolkit(widget.mapToGlobal(local.topLeft()), local.size());
    const QScreen* screen = widget.screen();
    if (screen == nullptr)
        return toolkit;
    const qreal ratio = screen->devicePixelRatio();
    const QPointF origin = screen->geometry().topLeft();
    const QPointF topLeft = (QPointF(toolkit.topLeft()) - origin) * ratio + origin;
    const QPointF bottomRight
        = (QPointF(toolkit.topLeft() + QPoint(toolkit.width(), toolkit.height())) - origin) * ratio + origin;
    return QRect(topLeft.toPoint(), bottomRight.toPoint() - QPoint(1, 1));
}

QPoint toolkitPoint(const QWidget& widget, QPoint drawn)
{
    const QScreen* screen = widget.screen();
    if (screen == nullptr)
        return drawn;
    const QPointF origin = screen->geometry().topLeft();
    return ((QPointF(drawn) - origin) / screen->devicePixelRatio() + origin).toPoint();
}

} // namespace kelvaro
