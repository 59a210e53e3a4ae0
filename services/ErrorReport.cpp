#include "services/ErrorReport.h"

#include "services/ApplicationObject.h"
#include "services/CodeAddress.h"
#include "services/DialogFactory.h"
#include "services/Environment.h"
#include "services/Exceptions.h"
#include "services/MessageForm.h"
#include "services/PictureButton.h"
#include "services/SystemMessageBox.h"

#include <algorithm>
#include <array>
#include <memory>
#include <new>
#include <optional>

namespace kelvaro {

namespace {
// The report of a range error or an overflow: "%s at %P.".
constexpr const char* addressJoin = " at ";
constexpr char fullStop = '.';

// Picture buttons stand at least this high.
constexpr int smallestPictureButtonHeight = 25;
// No to All and Yes to All need a little more room for their picture.
constexpr int allButtonExtraWidth = 4;
constexpr std::uint32_t fallbackStyle = MessageBoxStyle::iconHand | MessageBoxStyle::systemModal;

struct Replacement {
    std::optional<TBitBtnKind> kind;
    bool clearCancel = false;
    bool wider = false;
};

// The picture button that replaces a plain button, by the plain button's
// modal result; results above 10 keep the custom kind.
Replacement replacementFor(int modalResult)
{
    switch (modalResult) {
    case ModalResult::none:
        return { TBitBtnKind::bkHelp };
    case ModalResult::ok:
        return { TBitBtnKind::bkOK };
    case ModalResult::cancel:
        return { TBitBtnKind::bkCancel };
    case ModalResult::abort:
        return { TBitBtnKind::bkAbort };
    case ModalResult::retry:
        return { TBitBtnKind::bkRetry };
    case ModalResult::ignore:
        return { TBitBtnKind::bkIgnore };
    case ModalResult::yes:
        return { TBitBtnKind::bkYes };
    case ModalResult::no:
        return { TBitBtnKind::bkNo, true };
    case ModalResult::all:
        return { TBitBtnKind::bkAll };
    case ModalResult::noToAll:
        return { TBitBtnKind::bkNo, true, true };
    case ModalResult::yesToAll:
        return { TBitBtnKind::bkYes, false, true };
    default:
        return {};
    }
}

// The modal result that FocusButton asks for; every value past the list
// asks for Help.
constexpr std::array<int, 10> focusResults { ModalResult::yes, ModalResult::no, ModalResult::ok,
    ModalResult::cancel, ModalResult::abort, ModalResult::retry, ModalResult::ignore, ModalResult::all,
    ModalResult::noToAll, ModalResult::yesToAll };
int focusResultFor(std::uint8_t focusButton)
{
    return focusButton < focusResults.size() ? focusResults[focusButton] : ModalResult::none;
}

// Replaces every plain button among the form's children by a picture button
// of the matching kind. The children are counted once and visited from the
// last to the first: the picture buttons join the end of the list and are
// not visited, and removing child i leaves the children before it in place.
void replacePlainButtons(MessageForm& form)
{
    const int count = form.childCount();
    for (int i = count - 1; i >= 0; --i) {
        auto* plain = dynamic_cast<PlainButton*>(&form.child(i));
        if (plain == nullptr)
            continue;
        PictureButton& picture = form.createPictureButton();
        const std::string name = plain->name();

        picture.setParent(plain->parent());
        picture.setBounds(plain->bounds());
        picture.setHeight(std::max(smallestPictureButtonHeight, picture.bounds().height));

        const Replacement replacement = replacementFor(plain->modalResult());
        if (replacement.kind)
            picture.setKind(*replacement.kind);
        // Cleared before the copy below: No and No to All never answer Esc.
        if (replacement.clearCancel)
            plain->setCancel(false);
        if (replacement.wider)
            picture.setWidth(picture.bounds().width + allButtonExtraWidth);

        picture.setCaption(plain->caption());
        picture.setModalResult(plain->modalResult());
        picture.setDefault(plain->isDefault());
        picture.setCancel(plain->isCancel());
        picture.setTabOrder(plain->tabOrder());
        picture.setOnClick(plain->onClick());

        // The factory's choice of focus stays with the button's replacement.
        const bool wasActive = form.activeControl() == plain;
        form.destroyControl(*plain);
        if (wasActive)
            form.setActiveControl(&picture);
        // Only now: the plain button held the name until it was destroyed.
        picture.setName(name);
    }
}

void focusWantedButton(MessageForm& form, std::uint8_t focusButton)
{
    const int wanted = focusResultFor(focusButton);
    for (int i = 0; i < form.childCount(); ++i) {
        auto* picture = dynamic_cast<PictureButton*>(&form.child(i));
        if (picture != nullptr && picture->modalResult() == wanted) {
            form.setActiveControl(picture);
            return;
        }
    }
}

std::uint16_t showDialog(const std::string& MessageText, const std::string& CaptionText,
    MsgDlgType DialogType, MsgDlgButtons ButtonSet, std::int32_t HelpTopic, bool FocusWanted,
    std::uint8_t FocusButton)
{
    if (HelpTopic != 0)
        ButtonSet = ButtonSet.with(MsgDlgBtn::Help);
    const std::string dialogText = DoubleAmpersands(MessageText);

    DialogFactory* factory = installedDialogFactory();
    if (factory == nullptr)
        throw EInvalidOperation("No message-dialog factory is installed");
    // Destroyed on every way out of this function, failures included.
    const std::unique_ptr<MessageForm> form = factory->createMessageDialog(dialogText, DialogType, ButtonSet);
    if (!form)
        throw EInvalidOperation("The message-dialog factory built no dialog");

    form->setCaption(CaptionText);
    form->setBorderIcons(BorderIcons::none());
    replacePlainButtons(*form);
    if (FocusWanted)
        focusWantedButton(*form, FocusButton);
    form->setHelpContext(HelpTopic);
    return static_cast<std::uint16_t>(form->showModal());
}
} // namespace

void TExceptionHandler::ReportException(const void* /*Sender*/, const std::exception& E) const
{
    if (dynamic_cast<const EAbort*>(&E) != nullptr)
        return;
    const bool outOfMemory = dynamic_cast<const std::bad_alloc*>(&E) != nullptr
        || dynamic_cast<const EOutOfMemory*>(&E) != nullptr;
    if (outOfMemory)
        ReleaseMemoryReserve();
    try {
        ShowError(ReportText(E), 0);
    } catch (...) {
        // ShowError absorbs its own failures; building the text is all that is
        // left to fail, and only for want of memory. A report must not raise.
    }
    if (outOfMemory)
        KeepMemoryReserve();
}

std::string ReportText(const std::exception& E)
{
    // Running out of memory reads as the platform's own out-of-memory error,
    // not as the name of the standard library's exception class.
    std::string text
        = dynamic_cast<const std::bad_alloc*>(&E) != nullptr ? EOutOfMemory().message() : E.what();
    const auto* integerError = dynamic_cast<const EIntError*>(&E);
    if (integerError != nullptr && dynamic_cast<const EDivByZero*>(&E) == nullptr) {
        text += addressJoin;
        text += formatCodeAddress(integerError->codeAddress());
    }
    text += fullStop;
    return text;
}

namespace {
// Never written to: where allocations fail (an address-space limit, strict
// commit accounting) what counts is the block's size, not its pages, and an
// untouched block costs the running program no physical memory.
std::unique_ptr<std::byte[]>& memoryReserve()
{
    static std::unique_ptr<std::byte[]> reserve;
    return reserve;
}
} // namespace

void KeepMemoryReserve() noexcept
{
    std::unique_ptr<std::byte[]>& reserve = memoryReserve();
    if (reserve)
        return;
    reserve.reset(new (std::nothrow) std::byte[memoryReserveBytes]);
}

void ReleaseMemoryReserve() noexcept
{
    memoryReserve().reset();
}

bool MemoryReserveKept() noexcept
{
    return memoryReserve() != nullptr;
}

namespace {
struct HandlerState {
    std::unique_ptr<TExceptionHandler> ExceptionHandler;
    ApplicationObject::ExceptionEvent PreviousHandler;
};
HandlerState& handlerState()
{
    static HandlerState state;
    return state;
}
} // namespace

void InstallExceptionHandler()
{
    HandlerState& state = handlerState();
    if (state.ExceptionHandler)
        return;
    ApplicationObject& application = applicationObject();
    state.PreviousHandler = application.onException();
    state.ExceptionHandler = std::make_unique<TExceptionHandler>();
    KeepMemoryReserve();
    const TExceptionHandler* handler = state.ExceptionHandler.get();
    application.setOnException([handler](const void* sender, const std::exception& error) {
        handler->ReportException(sender, error);
    });
}

void RemoveExceptionHandler()
{
    HandlerState& state = handlerState();
    if (!state.ExceptionHandler)
        return;
    applicationObject().setOnException(std::move(state.PreviousHandler));
    state.PreviousHandler = nullptr;
    state.ExceptionHandler.reset();
    ReleaseMemoryReserve();
}

bool ExceptionHandlerInstalled()
{
    return handlerState().ExceptionHandler != nullptr;
}

void ShowError(const std::string& MessageText, std::int32_t HelpTopic)
{
    MessageDialog(MessageText, errorCaption, MsgDlgType::Error, MsgDlgButtons { MsgDlgBtn::OK }, HelpTopic, 0,
        false, 0);
}

std::uint16_t MessageDialog(const std::string& MessageText, const std::string& CaptionText,
    MsgDlgType DialogType, MsgDlgButtons ButtonSet, std::int32_t HelpTopic, std::uint16_t BoxFlags,
    bool FocusWanted, std::uint8_t FocusButton)
{
    try {
        return showDialog(
            MessageText, CaptionText, DialogType, ButtonSet, HelpTopic, FocusWanted, FocusButton);
    } catch (...) {
        // The dialog has been destroyed by now. The box gets the text as it was
        // given, whole: nothing is cut, nothing is doubled.
    }
    try {
        const int answer = systemMessageBox().show(MessageText, CaptionText, BoxFlags | fallbackStyle);
        return static_cast<std::uint16_t>(answer);
    } catch (...) {
        return static_cast<std::uint16_t>(MessageBoxAnswer::failed);
    }
}

} // namespace kelvaro
