#include "platform/qt/CentredMessageBox.h"

#include "platform/qt/accessibility/AlertRole.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

namespace kelvaro {

CentredMessageBox::CentredMessageBox(Icon icon, const QString& caption, const QString& text, QWidget* parent)
    : QMessageBox(icon, caption, text, QMessageBox::Ok, parent)
{
    setTextFormat(Qt::PlainText);
    setWindowModality(Qt::ApplicationModal);
    markAsAlert(*this, text);
}

void CentredMessageBox::showEvent(QShowEvent* event)
{
    QMessageBox::showEvent(event);
    // The frame's size is known by now; its centre goes to the screen's.
    if (const QScreen* where = screen()) {
        const QRect frame = frameGeometry();
        move(where->geometry().center() - QPoint(frame.width() / 2, frame.height() / 2));
    }
}

void CentredMessageBox::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Copy)) {
        QGuiApplication::clipboard()->setText(text());
        event->accept();
        return;
    }
    QMessageBox::keyPressEvent(event);
}

} // namespace kelvaro
