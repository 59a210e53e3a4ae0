#include "platform/qt/accessibility/AccessibleInterfaces.h"

#include "platform/qt/LetterTile.h"
#include "platform/qt/SceneView.h"
#include "platform/qt/accessibility/AccessibleTile.h"
#include "platform/qt/accessibility/AlertRole.h"
#include "platform/qt/accessibility/Announcer.h"

#include <QAccessibleWidget>

namespace kelvaro {

namespace {
QAccessibleInterface* interfaceFor(const QString&, QObject* object)
{
    if (auto* tile = qobject_cast<LetterTile*>(object))
        return new AccessibleTile(tile);
    if (auto* announcer = qobject_cast<Announcer*>(object))
        return new QAccessibleWidget(announcer, QAccessible::Notification);
    if (auto* scene = qobject_cast<SceneView*>(object))
        return new QAccessibleWidget(scene, QAccessible::Graphic);
    if (object != nullptr && object->isWidgetType() && isAlert(*static_cast<QWidget*>(object)))
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::AlertMessage);
    return nullptr;
}
} // namespace

void installAccessibleInterfaces()
{
    static const bool installed = [] {
        QAccessible::installFactory(interfaceFor);
        return true;
    }();
    static_cast<void>(installed);
}

} // namespace kelvaro
