#pragma once

#include "services/dialogs/MessageDialogTypes.h"
#include "services/dialogs/PlainButton.h"

namespace kelvaro {

// A push button that shows the standard picture of its kind beside its caption.
class PictureButton final : public PlainButton {
public:
    using PlainButton::PlainButton;

    TBitBtnKind kind() const { return m_kind; }
    // A kind other than bkCustom brings its standard caption and modal result,
    // makes the button the default one for bkOK and bkYes (and not for the
    // others) and the cancel one for bkCancel and bkNo (and not for the others).
    void setKind(TBitBtnKind kind);

    // A bkHelp button opens the help topic of the nearest control that has one
    // and does nothing else; without such a control it acts as a plain button.
    void click() override;

private:
    TBitBtnKind m_kind = TBitBtnKind::bkCustom;
};

} // namespace kelvaro
