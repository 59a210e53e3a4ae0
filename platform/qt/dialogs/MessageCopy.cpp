/*
 * Accepts and reports only the platform's copy key, even without a clipboard; other keys are left
 * untouched for the caller.
 */
#include "platform/qt/dialogs/MessageCopy.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>

namespace kelvaro {

bool copyMessageOnCopyKey(QKeyEvent& event, const QString& message)
{
    if (!event.matches(QKeySequence::Copy))
        return false;
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(message);
    event.accept();
    return true;
}

} // namespace kelvaro
