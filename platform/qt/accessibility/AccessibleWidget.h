#pragma once

// A widget of the main window as a screen reader sees it: the toolkit's
// generic interface, but with the rectangle the window system draws it in
// (see DrawnExtents.h), so that a reader's review and clicks meet the window
// at every scale. Every interface of the main window's own controls builds on it.

#include <QAccessibleWidget>

namespace kelvaro {

class AccessibleWidget : public QAccessibleWidget {
public:
    explicit AccessibleWidget(QWidget* widget, QAccessible::Role role = QAccessible::Client);

    QRect rect() const override;
    QAccessibleInterface* childAt(int x, int y) const override;
};

} // namespace kelvaro
