#pragma once

// A message-dialog factory without a screen. It builds the standard form with
// fixed, character-based measurements, records every dialog as it is shown, and
// answers it from a script of user actions (clicks, Enter, Esc). It can also be
// told to fail at a given operation on the form, as a platform out of window
// resources would. Used by the tests and by kelvaro-sim.

#include "services/dialogs/DialogFactory.h"
#include "services/dialogs/MessageDialogRules.h"

#include <memory>
#include <string>
#include <vector>

namespace kelvaro {

// The operations of a form that the headless factory can make fail.
enum class FormStep {
    Create,
    SetCaption,
    SetBorderIcons,
    CreatePictureButton,
    DestroyControl,
    SetActiveControl,
    SetHelpContext,
    ShowModal,
};

// One thing the user does to an open dialog.
struct DialogAction {
    enum class Type { Click, Enter, Escape, Answer };
    Type type = Type::Enter;
    std::string buttonName;
    int result = 0;

    static DialogAction click(std::string buttonName) { return { Type::Click, std::move(buttonName), 0 }; }
    static DialogAction enter() { return { Type::Enter, {}, 0 }; }
    static DialogAction escape() { return { Type::Escape, {}, 0 }; }
    // Closes the dialog with a result, as a window manager could.
    static DialogAction answer(int result) { return { Type::Answer, {}, result }; }
};

struct ControlRecord {
    enum class Class { Image, Label, PlainButton, PictureButton, Other };
    Class controlClass = Class::Other;
    std::string name;
    std::string caption;
    Rect bounds;
    int tabOrder = 0;
    int modalResult = 0;
    bool isDefault = false;
    bool isCancel = false;
    bool hasClickHandler = false;
    TBitBtnKind kind = TBitBtnKind::bkCustom;
    DialogIcon icon = DialogIcon::None;
    bool wordWrap = false;
};

struct DialogRecord {
    // What the factory was asked for.
    std::string text;
    MsgDlgType type = MsgDlgType::Custom;
    MsgDlgButtons buttons;
    // The form as it was when it was shown.
    std::string caption;
    BorderIcons borderIcons;
    int helpContext = 0;
    std::string focusName;
    std::vector<ControlRecord> controls;
    // What each action of the script did: "clicked <name>" or "nothing".
    std::vector<std::string> actionEffects;
    int result = 0;

    const ControlRecord* control(const std::string& name) const;
    // The buttons, in child order.
    std::vector<ControlRecord> buttonRecords() const;
};

class HeadlessDialogFactory final : public DialogFactory {
public:
    HeadlessDialogFactory();
    ~HeadlessDialogFactory() override;

    std::unique_ptr<MessageForm> createMessageDialog(
        const std::string& text, MsgDlgType type, MsgDlgButtons buttons) override;

    // The measurements of every form built from now on.
    MessageFormMetrics& metrics();

    // The actions that answer every dialog from now on, run in order until the
    // dialog has a modal result; a dialog still open after the last one fails to
    // show. The script at the start is a single Enter.
    void setScript(std::vector<DialogAction> actions);

    // Makes the occurrence-th call of an operation (counted from 1) on the next
    // dialog raise EOutOfResources. The failure applies to the next dialog only.
    void failAt(FormStep step, int occurrence = 1);

    int dialogsCreated() const;
    int dialogsAlive() const;
    const std::vector<DialogRecord>& shownDialogs() const;
    // The last dialog shown; raises EInvalidOperation when none was.
    const DialogRecord& lastDialog() const;
    void clear();

    struct State;

private:
    std::shared_ptr<State> m_state;
};

} // namespace kelvaro
