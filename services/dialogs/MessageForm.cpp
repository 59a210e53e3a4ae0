/*
 * Owns the dialog's controls and answers questions about them, such as which button Enter or Esc
 * would click. Ownership follows the component list, while the button searches follow the form's
 * direct children, so a control without a parent is owned but not found as a button. The active
 * control is a plain pointer into the owned set and has to be cleared before its control goes.
 */
#include "services/dialogs/MessageForm.h"

#include "services/Exceptions.h"
#include "services/dialogs/PictureButton.h"

#include <algorithm>

namespace kelvaro {

MessageForm::MessageForm(MsgDlgType type)
    : DialogControl(nullptr)
    , m_type(type)
{
}

MessageForm::~MessageForm()
{
    m_activeControl = nullptr;
    // The controls go while the form is still whole: each leaves its parent's
    // list, and a parent that goes first clears its children's parent, so any
    // order is safe.
    while (!m_components.empty())
        m_components.pop_back();
}

PictureButton& MessageForm::createPictureButton()
{
    return createControl<PictureButton>();
}

void MessageForm::destroyControl(DialogControl& control)
{
    const auto found = std::find_if(m_components.begin(), m_components.end(),
        [&](const auto& component) { return component.get() == &control; });
    if (found == m_components.end())
        throw EComponentError("The control " + control.name() + " does not belong to this form");
    // Clear the pointer while the control still exists; otherwise initialFocus could later return
    // a destroyed control.
    if (m_activeControl == &control)
        m_activeControl = nullptr;
    control.setParent(nullptr);
    // Erasing destroys the control, so the caller's reference is dead from here on.
    m_components.erase(found);
}

DialogControl* MessageForm::findComponent(const std::string& name) const
{
    // With duplicate names the control created first wins.
    for (const auto& component : m_components) {
        if (component->name() == name)
            return component.get();
    }
    return nullptr;
}

void MessageForm::setActiveControl(DialogControl* control)
{
    if (control != nullptr && control->owner() != this)
        throw EComponentError("The active control must belong to the form");
    m_activeControl = control;
}

std::vector<PlainButton*> MessageForm::buttons() const
{
    std::vector<PlainButton*> found;
    for (int i = 0; i < childCount(); ++i) {
        // The cast also accepts classes derived from PlainButton, so picture buttons are included.
        if (auto* button = dynamic_cast<PlainButton*>(&child(i)))
            found.push_back(button);
    }
    return found;
}

PlainButton* MessageForm::defaultButton() const
{
    for (PlainButton* button : buttons()) {
        if (button->isDefault())
            return button;
    }
    return nullptr;
}

PlainButton* MessageForm::cancelButton() const
{
    for (PlainButton* button : buttons()) {
        if (button->isCancel())
            return button;
    }
    return nullptr;
}

DialogControl* MessageForm::initialFocus() const
{
    if (m_activeControl != nullptr)
        return m_activeControl;
    const std::vector<PlainButton*> all = buttons();
    // On equal tab orders min_element keeps the first, so child order decides. Without buttons the
    // result is nullptr.
    const auto first = std::min_element(all.begin(), all.end(),
        [](const PlainButton* a, const PlainButton* b) { return a->tabOrder() < b->tabOrder(); });
    return first == all.end() ? nullptr : *first;
}

PlainButton* MessageForm::pressEnter(DialogControl* focused)
{
    PlainButton* target = dynamic_cast<PlainButton*>(focused);
    // A focused label, image or null pointer fails the cast and leaves Enter to the default
    // button.
    if (target == nullptr)
        target = defaultButton();
    if (target != nullptr)
        target->click();
    return target;
}

PlainButton* MessageForm::pressEscape()
{
    PlainButton* target = cancelButton();
    if (target != nullptr)
        target->click();
    return target;
}

} // namespace kelvaro
