#pragma once

#include "services/dialogs/DialogControl.h"
#include "services/dialogs/MessageDialogTypes.h"

namespace kelvaro {

// The picture beside a dialog's text: one of the standard dialog icons.
class DialogImage final : public DialogControl {
public:
    using DialogControl::DialogControl;
    DialogIcon icon() const { return m_icon; }
    void setIcon(DialogIcon icon) { m_icon = icon; }

private:
    DialogIcon m_icon = DialogIcon::None;
};

} // namespace kelvaro
