#pragma once

// A message form that shows itself as a modal Win32 window: every control of
// the form becomes a child window at the same place, picture buttons are
// owner-drawn with their kind's picture beside the caption, Enter answers the
// focused or the default button, Esc the cancel button (and nothing without
// one), and the title bar has a close box only while the form's icons include
// the system menu (even then only a button closes the form). The message loop
// goes on for every other window meanwhile, so the game's timer keeps ticking.

#include "services/MessageForm.h"

namespace kelvaro {

class Win32MessageForm final : public MessageForm {
public:
    using MessageForm::MessageForm;
    int showModal() override;
};

// The font of the program's message dialogs; owned by the process.
void* messageDialogFont();

} // namespace kelvaro
