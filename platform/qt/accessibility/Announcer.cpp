#include "platform/qt/accessibility/Announcer.h"

#include <QAccessible>
#include <QAccessibleEvent>

namespace kelvaro {

Announcer::Announcer(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Announcer"));
    // It takes no room, no focus and no input, and stays hidden: a sighted
    // player never meets it.
    setFixedSize(0, 0);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
}

void Announcer::announce(const QString& text)
{
    setAccessibleName(text);
    // Shown for a reader only: the event says the notification appeared, and
    // the reader reads its name from it at once.
    QAccessibleEvent shown(this, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}

} // namespace kelvaro
