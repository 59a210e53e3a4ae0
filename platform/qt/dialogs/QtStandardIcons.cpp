/*
 * Maps message icons and picture-button kinds to icons of the given style, keeping no state, so
 * each call asks the style afresh. Message icons are a direct lookup with one candidate. Button
 * kinds go through a list of two candidates, preferred picture first, because styles often leave
 * button pictures out. Both lookups end in a null icon when nothing fits.
 */
#include "platform/qt/dialogs/QtStandardIcons.h"

#include <QStyle>
#include <initializer_list>

namespace kelvaro {

namespace {
// The first of the style's pictures that is not empty: not every style has
// a picture for every kind.
QIcon firstAvailable(const QStyle& style, std::initializer_list<QStyle::StandardPixmap> candidates)
{
    // Order matters: the first candidate the style can draw wins. For bkRetry, a style with no
    // retry picture but with a reload picture gives the reload one.
    for (const QStyle::StandardPixmap candidate : candidates) {
        QIcon icon = style.standardIcon(candidate);
        if (!icon.isNull())
            return icon;
    }
    // None of the candidates had a picture, so the caller gets a null icon, the same result as for
    // a kind without one.
    return {};
}
} // namespace

QIcon dialogIcon(const QStyle& style, DialogIcon icon)
{
    // There is no default label, so a compiler that checks switches over enumerations can point
    // out an enumerator added later.
    switch (icon) {
    case DialogIcon::Exclamation:
        return style.standardIcon(QStyle::SP_MessageBoxWarning);
    case DialogIcon::Stop:
        return style.standardIcon(QStyle::SP_MessageBoxCritical);
    case DialogIcon::Information:
        return style.standardIcon(QStyle::SP_MessageBoxInformation);
    case DialogIcon::Question:
        return style.standardIcon(QStyle::SP_MessageBoxQuestion);
    case DialogIcon::None:
        break;
    }
    // Reached for None and for a value outside the enumeration.
    return {};
}

QIcon kindIcon(const QStyle& style, TBitBtnKind kind)
{
    switch (kind) {
    case TBitBtnKind::bkOK:
        return firstAvailable(style, { QStyle::SP_DialogOkButton, QStyle::SP_DialogApplyButton });
    case TBitBtnKind::bkCancel:
        return firstAvailable(style, { QStyle::SP_DialogCancelButton, QStyle::SP_DialogCloseButton });
    case TBitBtnKind::bkHelp:
        return firstAvailable(style, { QStyle::SP_DialogHelpButton, QStyle::SP_MessageBoxQuestion });
    case TBitBtnKind::bkYes:
        return firstAvailable(style, { QStyle::SP_DialogYesButton, QStyle::SP_DialogOkButton });
    case TBitBtnKind::bkNo:
        return firstAvailable(style, { QStyle::SP_DialogNoButton, QStyle::SP_DialogCancelButton });
    case TBitBtnKind::bkClose:
        return firstAvailable(style, { QStyle::SP_DialogCloseButton, QStyle::SP_DialogCancelButton });
    case TBitBtnKind::bkAbort:
        return firstAvailable(style, { QStyle::SP_DialogAbortButton, QStyle::SP_BrowserStop });
    case TBitBtnKind::bkRetry:
        return firstAvailable(style, { QStyle::SP_DialogRetryButton, QStyle::SP_BrowserReload });
    case TBitBtnKind::bkIgnore:
        return firstAvailable(style, { QStyle::SP_DialogIgnoreButton, QStyle::SP_DialogDiscardButton });
    case TBitBtnKind::bkAll:
        return firstAvailable(style, { QStyle::SP_DialogYesToAllButton, QStyle::SP_DialogApplyButton });
    case TBitBtnKind::bkCustom:
        break;
    }
    return {};
}

} // namespace kelvaro
