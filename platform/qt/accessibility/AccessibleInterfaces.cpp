#include "platform/qt/accessibility/AccessibleInterfaces.h"

#include "platform/qt/LetterTile.h"
#include "platform/qt/SceneView.h"
#include "platform/qt/accessibility/AccessibleAlert.h"
#include "platform/qt/accessibility/AccessibleButton.h"
#include "platform/qt/accessibility/AccessibleCheckItem.h"
#include "platform/qt/accessibility/AccessibleTile.h"
#include "platform/qt/accessibility/AccessibleWord.h"
#include "platform/qt/accessibility/AlertRole.h"
#include "platform/qt/accessibility/Announcer.h"

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QAction>
#include <QFrame>
#include <QLabel>

namespace kelvaro {

namespace {
// The controls of the main window other than its menu, which keeps the
// toolkit's interfaces: they all answer with the rectangles they are drawn in,
// so that a reader's review of the window lines them up as they are seen.
QAccessibleInterface* mainWindowInterfaceFor(QWidget* widget)
{
    if (widget->inherits("kelvaro::MainWindow"))
        return new AccessibleWidget(widget, QAccessible::Window);
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        return new AccessibleButton(button);
    // The window's one label is the word, lblWord. It is asked for its
    // interface as it is made, before it has its name, so its type decides.
    if (auto* label = qobject_cast<QLabel*>(widget))
        return new AccessibleWord(label);
    // The plain containers: the client area and the bevelled panel.
    const QMetaObject* type = widget->metaObject();
    if (type == &QWidget::staticMetaObject)
        return new AccessibleWidget(widget, QAccessible::Client);
    if (type == &QFrame::staticMetaObject)
        return new AccessibleWidget(widget, QAccessible::Border);
    return nullptr;
}

QAccessibleInterface* interfaceFor(const QString&, QObject* object)
{
    if (auto* tile = qobject_cast<LetterTile*>(object))
        return new AccessibleTile(tile);
    if (auto* announcer = qobject_cast<Announcer*>(object))
        return new AccessibleWidget(announcer, QAccessible::Notification);
    if (auto* scene = qobject_cast<SceneView*>(object))
        return new AccessibleWidget(scene, QAccessible::Graphic);
    // The toolkit asks for a menu command's interface before it makes its own.
    if (auto* action = qobject_cast<QAction*>(object); action != nullptr && action->isCheckable())
        return new AccessibleCheckItem(action);
    if (object == nullptr || !object->isWidgetType())
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (isAlert(*widget))
        return new AccessibleAlert(widget);
    if (widget->window()->inherits("kelvaro::MainWindow"))
        return mainWindowInterfaceFor(widget);
    return nullptr;
}
} // namespace

void installAccessibleInterfaces()
{
    // A local static is initialised once, so repeated calls cannot install the factory twice.
    static const bool installed = [] {
        QAccessible::installFactory(interfaceFor);
        return true;
    }();
    static_cast<void>(installed);
}

} // namespace kelvaro
