#pragma once

// A checkable menu command (Game > Sound) as a screen reader sees it: a menu
// item named by its caption that says whether it is checked. The toolkit's
// own menu item (Qt 6.4) reports a check mark when there is one but its bridge
// never says that the item can be checked, and Orca names the state only of
// an item that can be or is checked: "Sound checked", and unchecked only
// "Sound". So an unchecked command is described as "not checked", which Orca
// speaks after the name. The role stays a menu item's: the menu finds its
// children's places by that role.

#include <QAccessibleActionInterface>
#include <QAccessibleInterface>
#include <QPointer>

class QAction;
class QMenu;

namespace kelvaro {

class AccessibleCheckItem final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    explicit AccessibleCheckItem(QAction* action);

    bool isValid() const override;
    QObject* object() const override;
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text t, const QString& text) override;
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString& actionName) const override;

private:
    // The menu the command stands in, or nullptr once it has gone.
    QMenu* menu() const;

    QPointer<QAction> m_action;
};

} // namespace kelvaro
