#pragma once

// The main window's Exit button as a screen reader sees it: a push button
// named by its caption, whose press action clicks it, at its drawn place.

#include "platform/qt/accessibility/AccessibleWidget.h"

class QAbstractButton;

namespace kelvaro {

class AccessibleButton final : public AccessibleWidget {
public:
    explicit AccessibleButton(QAbstractButton* button);

    QString text(QAccessible::Text t) const override;
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString& actionName) const override;

private:
    QAbstractButton* button() const;
};

} // namespace kelvaro
