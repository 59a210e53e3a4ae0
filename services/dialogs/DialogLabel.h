#pragma once

#include "services/dialogs/DialogControl.h"

namespace kelvaro {

// A text label. Its caption marks an accelerator with '&' and shows "&&" as one
// '&', like every caption of the dialogs.
class DialogLabel final : public DialogControl {
public:
    using DialogControl::DialogControl;
    bool wordWrap() const { return m_wordWrap; }
    void setWordWrap(bool wordWrap) { m_wordWrap = wordWrap; }

private:
    bool m_wordWrap = false;
};

} // namespace kelvaro
