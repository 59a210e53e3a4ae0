#pragma once

// A letter tile as a screen reader sees it: a push button whose press action
// does what a click does. Its name and description are the tile's accessible
// name and description, which WindowAccessibility keeps up to date; it stands
// where it is drawn.

#include "platform/qt/accessibility/AccessibleWidget.h"

namespace kelvaro {

class LetterTile;

class AccessibleTile final : public AccessibleWidget {
public:
    explicit AccessibleTile(LetterTile* tile);

    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString& actionName) const override;

private:
    LetterTile* tile() const;
    // A tile takes a press only where it would take a click: enabled, and not
    // behind a modal box.
    bool takesPress() const;
};

} // namespace kelvaro
