/*
 * Answers for a push button from the live widget at every call, so a changed caption or enabled
 * state shows in the next answer. The caption's ampersand serves twice: it is stripped for the
 * name and turned into the access key, which is also the key reported for the press action.
 */
#include "platform/qt/accessibility/AccessibleButton.h"

#include "platform/qt/accessibility/WithoutMnemonic.h"

#include <QAbstractButton>
#include <QKeySequence>

namespace kelvaro {

AccessibleButton::AccessibleButton(QAbstractButton* button)
    : AccessibleWidget(button, QAccessible::Button)
{
}

QAbstractButton* AccessibleButton::button() const
{
    return static_cast<QAbstractButton*>(widget());
}

QString AccessibleButton::text(QAccessible::Text t) const
{
    // An accessible name set on the widget wins over the caption; the base class returns it.
    if (t == QAccessible::Name && button()->accessibleName().isEmpty())
        return withoutMnemonic(button()->text());
    if (t == QAccessible::Accelerator) {
        const QKeySequence mnemonic = QKeySequence::mnemonic(button()->text());
        return mnemonic.toString(QKeySequence::NativeText);
    }
    return AccessibleWidget::text(t);
}

QStringList AccessibleButton::actionNames() const
{
    if (!button()->isEnabled())
        return {};
    return { pressAction() };
}

void AccessibleButton::doAction(const QString& actionName)
{
    // Enabled is asked again here, since the button may have changed after the action names were
    // fetched.
    if (actionName == pressAction() && button()->isEnabled())
        button()->click();
}

QStringList AccessibleButton::keyBindingsForAction(const QString& actionName) const
{
    if (actionName != pressAction())
        return {};
    const QString accelerator = text(QAccessible::Accelerator);
    return accelerator.isEmpty() ? QStringList {} : QStringList { accelerator };
}

} // namespace kelvaro
