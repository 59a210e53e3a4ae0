#pragma once

// The platform's message-dialog factory, and the choice of the one in use.
//
// Given a text, a dialog type and a button set, a factory builds an unshown
// form that holds the type's icon in a control named "Image" (types 0 to 3
// only), the text in a word-wrapping label named "Message", and one plain
// button for each member of the set, created in the order of the button list
// and named, captioned and given modal results as the list says; the buttons
// stand side by side in one row below the text, all of one width and height.
// The default and cancel buttons, the Help button's click and the form's
// caption follow MessageDialogRules. Layout, fonts and sizes are the
// platform's. A factory raises an exception when it cannot build the form.

#include "services/dialogs/MessageDialogTypes.h"
#include "services/dialogs/MessageForm.h"

#include <memory>
#include <string>

namespace kelvaro {

class DialogFactory {
public:
    virtual ~DialogFactory() = default;
    virtual std::unique_ptr<MessageForm> createMessageDialog(
        const std::string& text, MsgDlgType type, MsgDlgButtons buttons)
        = 0;
};

// Selects the factory (not owned); nullptr leaves the program without one, and
// every message dialog then falls back to the system message box.
void installDialogFactory(DialogFactory* factory);
DialogFactory* installedDialogFactory();

} // namespace kelvaro
