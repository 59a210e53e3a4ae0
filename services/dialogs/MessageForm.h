#pragma once

// A message dialog's form: it owns every control of the dialog, keeps the
// caption, the title-bar icons, the active control and the modal result, and
// leaves showing itself to the platform. The operations that a platform may
// fail in are virtual, so that a platform can carry them out on real windows.

#include "services/dialogs/DialogControl.h"
#include "services/dialogs/MessageDialogTypes.h"
#include "services/dialogs/PlainButton.h"

#include <memory>
#include <string>
#include <vector>

namespace kelvaro {

class PictureButton;

// The icons of a title bar. A form without a system menu has no close box.
struct BorderIcons {
    bool systemMenu = true;
    bool minimize = false;
    bool maximize = false;
    bool help = false;
    bool operator==(const BorderIcons&) const = default;
    static constexpr BorderIcons none() { return BorderIcons { false, false, false, false }; }
};

class MessageForm : public DialogControl {
public:
    explicit MessageForm(MsgDlgType type);
    ~MessageForm() override;

    MsgDlgType dialogType() const { return m_type; }

    const BorderIcons& borderIcons() const { return m_borderIcons; }
    virtual void setBorderIcons(const BorderIcons& icons) { m_borderIcons = icons; }

    // Creates a control owned by this form, without a parent.
    template <class Control> Control& createControl()
    {
        auto control = std::make_unique<Control>(this);
        Control& created = *control;
        m_components.push_back(std::move(control));
        return created;
    }
    virtual PictureButton& createPictureButton();

    // Detaches a control owned by this form from its parent and destroys it. A
    // destroyed active control leaves the form without one.
    virtual void destroyControl(DialogControl& control);

    int componentCount() const { return static_cast<int>(m_components.size()); }
    DialogControl* findComponent(const std::string& name) const;

    // The control that has the focus when the form opens; nullptr leaves the
    // choice to initialFocus().
    DialogControl* activeControl() const { return m_activeControl; }
    virtual void setActiveControl(DialogControl* control);

    int modalResult() const { return m_modalResult; }
    void setModalResult(int result) { m_modalResult = result; }

    // Shows the form modally until its modal result is no longer 0, and returns
    // that result.
    virtual int showModal() = 0;

    // Keyboard behaviour, shared by every platform.
    // The first button of the children with the default / cancel flag.
    PlainButton* defaultButton() const;
    PlainButton* cancelButton() const;
    // The active control, or else the button that comes first in tab order.
    DialogControl* initialFocus() const;
    // Enter clicks the focused button, or the default button when the focus is
    // on no button; Esc clicks the cancel button and does nothing without one.
    // Both return the button clicked, or nullptr.
    PlainButton* pressEnter(DialogControl* focused);
    PlainButton* pressEscape();

    // The buttons among the children, in child order.
    std::vector<PlainButton*> buttons() const;

private:
    MsgDlgType m_type;
    BorderIcons m_borderIcons;
    DialogControl* m_activeControl = nullptr;
    int m_modalResult = 0;
    // Declared last, so that the controls go before the rest of the form; they
    // detach from their parents on the way.
    std::vector<std::unique_ptr<DialogControl>> m_components;
};

} // namespace kelvaro
