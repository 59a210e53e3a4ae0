#pragma once

// The desktop's message-dialog factory: the standard form, measured with the
// application's font and style, shown as a real modal QDialog.

#include "services/dialogs/DialogFactory.h"

namespace kelvaro {

class QtDialogFactory : public DialogFactory {
public:
    std::unique_ptr<MessageForm> createMessageDialog(
        const std::string& text, MsgDlgType type, MsgDlgButtons buttons) override;
};

} // namespace kelvaro
