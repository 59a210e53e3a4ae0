#pragma once

#include "services/dialogs/DialogControl.h"

#include <functional>

namespace kelvaro {

// A push button. Clicking it gives its form the button's modal result (a
// non-zero result closes a modal form) and then calls its click handler.
class PlainButton : public DialogControl {
public:
    using ClickHandler = std::function<void()>;
    using DialogControl::DialogControl;

    int modalResult() const { return m_modalResult; }
    void setModalResult(int result) { m_modalResult = result; }

    // The default button answers Enter when no other button has the focus.
    bool isDefault() const { return m_default; }
    void setDefault(bool isDefault) { m_default = isDefault; }

    // The cancel button answers Esc.
    bool isCancel() const { return m_cancel; }
    void setCancel(bool isCancel) { m_cancel = isCancel; }

    const ClickHandler& onClick() const { return m_onClick; }
    void setOnClick(ClickHandler handler) { m_onClick = std::move(handler); }

    virtual void click();

private:
    int m_modalResult = 0;
    bool m_default = false;
    bool m_cancel = false;
    ClickHandler m_onClick;
};

} // namespace kelvaro
