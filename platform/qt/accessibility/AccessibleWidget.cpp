#include "platform/qt/accessibility/AccessibleWidget.h"

#include "platform/qt/accessibility/DrawnExtents.h"

namespace kelvaro {

AccessibleWidget::AccessibleWidget(QWidget* widget, QAccessible::Role role)
    : QAccessibleWidget(widget, role)
{
}

QRect AccessibleWidget::rect() const
{
    return drawnRect(*widget());
}

QAccessibleInterface* AccessibleWidget::childAt(int x, int y) const
{
    // The toolkit's own search compares the children's rectangles with the
    // point; they are all drawn rectangles here, as the point is.
    for (int i = 0; i < childCount(); ++i) {
        QAccessibleInterface* c = child(i);
        if (c != nullptr && !c->state().invisible && c->rect().contains(x, y))
            return c;
    }
    return nullptr;
}

} // namespace kelvaro
