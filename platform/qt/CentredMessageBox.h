#pragma once

// The platform's standard message box as the program shows it: placed in the
// middle of the screen rather than over its parent, its text plain, and, as
// with the system's own boxes, Ctrl+C copies its message.
//
// The box always fits on its screen with its button in sight. A text that
// would make it larger (a word of 100,000 letters in the end-of-game message,
// say) is shown shortened: each line too long for the box keeps its beginning
// and its end around an ellipsis, and when there are still too many lines the
// middle ones give way to one ellipsis line. Ctrl+C still copies the whole
// message. A text that fits is shown exactly as given.

#include <QMessageBox>

namespace kelvaro {

class CentredMessageBox final : public QMessageBox {
    Q_OBJECT
public:
    CentredMessageBox(Icon icon, const QString& caption, const QString& text, QWidget* parent);

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Shortens the shown text until the box fits in the given area.
    void fitInto(const QRect& area);

    // Gives the label the whole message to read when it shows less.
    void readWholeMessage();

    // The whole message, whatever the box shows of it.
    QString m_message;
    // The part of the message any screen could show, which is all the box
    // ever lays out or measures.
    QString m_visible;
};

} // namespace kelvaro
