#pragma once

// The message-dialog factory of the Windows program: the standard form of the
// core's rules, measured with the dialogs' font and the system's icon size.

#include "services/DialogFactory.h"

namespace kelvaro {

class Win32DialogFactory final : public DialogFactory {
public:
    std::unique_ptr<MessageForm> createMessageDialog(
        const std::string& text, MsgDlgType type, MsgDlgButtons buttons) override;
};

} // namespace kelvaro
