/*
 * Setting a kind overwrites the caption, the modal result and both flags, so custom values have to
 * be set afterwards.
 */
#include "services/dialogs/PictureButton.h"

#include "services/ApplicationObject.h"
#include "services/dialogs/MessageDialogRules.h"

namespace kelvaro {

void PictureButton::setKind(TBitBtnKind kind)
{
    m_kind = kind;
    // bkCustom keeps whatever an earlier kind or caller has set.
    if (kind == TBitBtnKind::bkCustom)
        return;
    setCaption(kindCaption(kind));
    setModalResult(kindModalResult(kind));
    setDefault(kind == TBitBtnKind::bkOK || kind == TBitBtnKind::bkYes);
    setCancel(kind == TBitBtnKind::bkCancel || kind == TBitBtnKind::bkNo);
}

void PictureButton::click()
{
    if (m_kind == TBitBtnKind::bkHelp) {
        if (const int context = nearestHelpContext(); context != 0) {
            applicationObject().showHelp(context);
            // Returning here skips the modal result and the click handler, so the dialog stays
            // open.
            return;
        }
    }
    PlainButton::click();
}

} // namespace kelvaro
