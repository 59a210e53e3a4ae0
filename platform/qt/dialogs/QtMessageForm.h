#pragma once

// A message form that shows itself as a modal QDialog: every control of the
// form becomes a widget of the same name at the same place, picture buttons
// show their kind's picture, Enter answers the focused or the default button,
// Esc the cancel button (and nothing without one), and the title bar has a
// close box only while the form's icons include the system menu.

#include "services/dialogs/MessageForm.h"

namespace kelvaro {

class QtMessageForm final : public MessageForm {
public:
    using MessageForm::MessageForm;
    int showModal() override;
};

} // namespace kelvaro
