/*
 * Hands the modal result to the nearest enclosing form first, so the handler can still replace it;
 * without a form the handler runs alone.
 */
#include "services/dialogs/PlainButton.h"

#include "services/dialogs/MessageForm.h"

namespace kelvaro {

void PlainButton::click()
{
    for (DialogControl* control = parent(); control != nullptr; control = control->parent()) {
        if (auto* form = dynamic_cast<MessageForm*>(control)) {
            form->setModalResult(m_modalResult);
            break;
        }
    }
    if (m_onClick)
        m_onClick();
}

} // namespace kelvaro
