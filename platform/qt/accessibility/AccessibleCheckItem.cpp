/*
 * Answers for a menu command held through a guarded pointer, looking up its menu afresh at each
 * call. When the action is destroyed the pointer turns null, and when no menu holds it menu()
 * gives nullptr; validity, parent, window, place and state all rest on those two tests. The item
 * has no children, and it borrows its visibility, highlight and rectangle from the menu that shows
 * it.
 */
#include "platform/qt/accessibility/AccessibleCheckItem.h"

#include "platform/qt/accessibility/WithoutMnemonic.h"

#include "platform/qt/accessibility/DrawnExtents.h"

#include <QAction>
#include <QMenu>

namespace kelvaro {

AccessibleCheckItem::AccessibleCheckItem(QAction* action)
    : m_action(action)
{
}

QMenu* AccessibleCheckItem::menu() const
{
    if (m_action == nullptr)
        return nullptr;
    // An action can be attached to several objects; those that are not menus are passed over and
    // the first menu found is taken as the owner.
    for (QObject* owner : m_action->associatedObjects())
        if (auto* menu = qobject_cast<QMenu*>(owner))
            return menu;
    return nullptr;
}

bool AccessibleCheckItem::isValid() const
{
    return m_action != nullptr && menu() != nullptr;
}

QObject* AccessibleCheckItem::object() const
{
    return m_action;
}

QWindow* AccessibleCheckItem::window() const
{
    QMenu* owner = menu();
    return owner != nullptr ? owner->windowHandle() : nullptr;
}

QAccessibleInterface* AccessibleCheckItem::parent() const
{
    QMenu* owner = menu();
    return owner != nullptr ? QAccessible::queryAccessibleInterface(owner) : nullptr;
}

QAccessibleInterface* AccessibleCheckItem::child(int) const
{
    return nullptr;
}

int AccessibleCheckItem::childCount() const
{
    return 0;
}

int AccessibleCheckItem::indexOfChild(const QAccessibleInterface*) const
{
    return -1;
}

QAccessibleInterface* AccessibleCheckItem::childAt(int, int) const
{
    return nullptr;
}

QString AccessibleCheckItem::text(QAccessible::Text t) const
{
    if (m_action == nullptr)
        return {};
    switch (t) {
    case QAccessible::Name:
        return withoutMnemonic(m_action->text());
    case QAccessible::Accelerator:
        return m_action->shortcut().toString(QKeySequence::NativeText);
    case QAccessible::Description:
        return m_action->isChecked() ? QString() : QStringLiteral("not checked");
    default:
        return {};
    }
}

void AccessibleCheckItem::setText(QAccessible::Text, const QString&)
{
}

QRect AccessibleCheckItem::rect() const
{
    // A closed menu shows nothing, so the rectangle is empty. Otherwise actionGeometry() is in the
    // menu's own coordinates, which drawnRect() carries to the screen.
    QMenu* owner = menu();
    if (owner == nullptr || !owner->isVisible())
        return {};
    return drawnRect(*owner, owner->actionGeometry(m_action));
}

QAccessible::Role AccessibleCheckItem::role() const
{
    return QAccessible::MenuItem;
}

QAccessible::State AccessibleCheckItem::state() const
{
    QAccessible::State s;
    QMenu* owner = menu();
    // Without an action or menu there is nothing to read the other flags from, so only invalid is
    // set.
    if (m_action == nullptr || owner == nullptr) {
        s.invalid = true;
        return s;
    }
    s.checkable = true;
    s.checked = m_action->isChecked();
    s.disabled = !m_action->isEnabled();
    s.focusable = true;
    s.invisible = !owner->isVisible() || !m_action->isVisible();
    // The menu's highlighted command counts as focused, but only while the menu is open.
    s.focused = owner->isVisible() && owner->activeAction() == m_action;
    s.hotTracked = s.focused;
    return s;
}

void* AccessibleCheckItem::interface_cast(QAccessible::InterfaceType type)
{
    // The result travels as a void pointer, so the cast must pick the action base first: with two
    // bases its address need not be that of the object.
    if (type == QAccessible::ActionInterface)
        return static_cast<QAccessibleActionInterface*>(this);
    return nullptr;
}

QStringList AccessibleCheckItem::actionNames() const
{
    if (m_action == nullptr || !m_action->isEnabled())
        return {};
    return { toggleAction(), pressAction() };
}

void AccessibleCheckItem::doAction(const QString& actionName)
{
    if (m_action == nullptr || !m_action->isEnabled())
        return;
    // Either is what choosing the command does: the game turns the sound.
    if (actionName == toggleAction() || actionName == pressAction())
        m_action->trigger();
}

QStringList AccessibleCheckItem::keyBindingsForAction(const QString&) const
{
    return {};
}

} // namespace kelvaro
