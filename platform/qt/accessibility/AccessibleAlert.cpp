/*
 * Gives a window the alert role and blanks its description when a label under it reads the same
 * string.
 */
#include "platform/qt/accessibility/AccessibleAlert.h"

#include <QLabel>

namespace kelvaro {

AccessibleAlert::AccessibleAlert(QWidget* window)
    : QAccessibleWidget(window, QAccessible::AlertMessage)
{
}

QString AccessibleAlert::text(QAccessible::Text t) const
{
    const QString whole = QAccessibleWidget::text(t);
    if (t != QAccessible::Description || whole.isEmpty())
        return whole;
    for (const QLabel* label : widget()->findChildren<const QLabel*>()) {
        // A set accessible name stands in for the label's text; the match must be exact.
        const QString read = label->accessibleName().isEmpty() ? label->text() : label->accessibleName();
        if (read == whole)
            return {};
    }
    return whole;
}

} // namespace kelvaro
