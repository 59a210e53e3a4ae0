#pragma once

// A message window (a box, the error report) as a screen reader sees it: an
// alert named by its caption. Orca reads an alert's labels and then, again,
// its description, so the whole message is its description only where no
// label of the window reads it whole; a box that shows its message shortened
// gives the whole of it as its label's name instead (see CentredMessageBox).

#include <QAccessibleWidget>

namespace kelvaro {

class AccessibleAlert final : public QAccessibleWidget {
public:
    explicit AccessibleAlert(QWidget* window);

    QString text(QAccessible::Text t) const override;
};

} // namespace kelvaro
