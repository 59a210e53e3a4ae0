/*
 * Offers and carries out a tile's press under one test, takesPress(), made afresh at each call.
 * The press emits the tile's own clicked signal, so it reaches whatever a click is connected to.
 */
#include "platform/qt/accessibility/AccessibleTile.h"

#include "platform/qt/LetterTile.h"

#include <QApplication>

namespace kelvaro {

AccessibleTile::AccessibleTile(LetterTile* tile)
    : AccessibleWidget(tile, QAccessible::Button)
{
}

LetterTile* AccessibleTile::tile() const
{
    return static_cast<LetterTile*>(widget());
}

bool AccessibleTile::takesPress() const
{
    if (!tile()->isEnabled())
        return false;
    // An emitted signal is not held back by a modal window as mouse input is, so that is tested
    // here.
    const QWidget* modal = QApplication::activeModalWidget();
    return modal == nullptr || modal == tile()->window();
}

QStringList AccessibleTile::actionNames() const
{
    if (!takesPress())
        return {};
    return { pressAction() };
}

void AccessibleTile::doAction(const QString& actionName)
{
    if (actionName == pressAction() && takesPress())
        emit tile()->clicked();
}

QStringList AccessibleTile::keyBindingsForAction(const QString&) const
{
    // Letters are guessed only by pressing a tile; no key stands for one.
    return {};
}

} // namespace kelvaro
