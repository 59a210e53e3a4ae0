#pragma once

// The platform's standard message box as the program shows it: placed in the
// middle of the screen rather than over its parent, its text plain, and, as
// with the system's own boxes, Ctrl+C copies its message.

#include <QMessageBox>

namespace kelvaro {

class CentredMessageBox final : public QMessageBox {
    Q_OBJECT
public:
    CentredMessageBox(Icon icon, const QString& caption, const QString& text, QWidget* parent);

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace kelvaro
