/*
 * Turns a dialog type, a text and a button set into a filled and laid out message form, and
 * answers smaller questions about captions, icons and modal results from two constant tables. The
 * form builder draws on the other functions here: the type gives caption and icon, the set gives
 * the members, and the default and cancel choices are matched against each member while its button
 * is made. Both tables are indexed by enum value, so their row order must follow the enums. The
 * only state read from outside the arguments is the application object, for the custom caption and
 * for showing help.
 */
#include "services/dialogs/MessageDialogRules.h"

#include "services/ApplicationObject.h"
#include "services/Exceptions.h"
#include "services/dialogs/DialogImage.h"
#include "services/dialogs/DialogLabel.h"
#include "services/dialogs/PlainButton.h"

#include <algorithm>
#include <array>

namespace kelvaro {

namespace {
// The row order does three jobs: buttonInfo indexes by the button's number, buttonsOf returns
// members in this order, and the form therefore places and tabs its buttons the same way. Moving a
// row breaks the lookup.
constexpr std::array<ButtonInfo, msgDlgButtonCount> buttonList { {
    { MsgDlgBtn::Yes, "Yes", "&Yes", ModalResult::yes },
    { MsgDlgBtn::No, "No", "&No", ModalResult::no },
    { MsgDlgBtn::OK, "OK", "OK", ModalResult::ok },
    { MsgDlgBtn::Cancel, "Cancel", "Cancel", ModalResult::cancel },
    { MsgDlgBtn::Abort, "Abort", "&Abort", ModalResult::abort },
    { MsgDlgBtn::Retry, "Retry", "&Retry", ModalResult::retry },
    { MsgDlgBtn::Ignore, "Ignore", "&Ignore", ModalResult::ignore },
    { MsgDlgBtn::All, "All", "&All", ModalResult::all },
    { MsgDlgBtn::NoToAll, "NoToAll", "N&o to All", ModalResult::noToAll },
    { MsgDlgBtn::YesToAll, "YesToAll", "Yes to &All", ModalResult::yesToAll },
    { MsgDlgBtn::Help, "Help", "&Help", ModalResult::none },
} };

struct KindInfo {
    const char* caption;
    int modalResult;
};
// Indexed by TBitBtnKind; bkCustom has no caption or result of its own.
constexpr std::array<KindInfo, 11> kindList { {
    { "", ModalResult::none },
    { "OK", ModalResult::ok },
    { "Cancel", ModalResult::cancel },
    { "&Help", ModalResult::none },
    { "&Yes", ModalResult::yes },
    { "&No", ModalResult::no },
    { "&Close", ModalResult::none },
    { "Abort", ModalResult::abort },
    { "&Retry", ModalResult::retry },
    { "&Ignore", ModalResult::ignore },
    { "&All", ModalResult::all },
} };

constexpr const char* imageName = "Image";
constexpr const char* messageName = "Message";
constexpr char accelerator = '&';
} // namespace

int messageWrapWidth(int screenWidth)
{
    // A screen 1920 wide gives 960; one 400 wide would give 200 and is raised to 240.
    return std::max(narrowestWrapWidth, screenWidth / 2);
}

const ButtonInfo& buttonInfo(MsgDlgBtn button)
{
    const auto index = static_cast<std::size_t>(button);
    if (index >= buttonList.size())
        throw EInvalidArgument("No such dialog button (" + std::to_string(index) + ")");
    return buttonList[index];
}

std::vector<MsgDlgBtn> buttonsOf(MsgDlgButtons buttons)
{
    std::vector<MsgDlgBtn> members;
    // Walking the list rather than the bits means that set bits above the last button never
    // produce a member.
    for (const ButtonInfo& info : buttonList) {
        if (buttons.contains(info.button))
            members.push_back(info.button);
    }
    return members;
}

std::optional<MsgDlgBtn> defaultButtonOf(MsgDlgButtons buttons)
{
    // The order of the candidates is the priority. {Yes, No} gives Yes here and No in
    // cancelButtonOf, while {OK} alone gives OK in both, so one button can hold both roles.
    for (const MsgDlgBtn candidate : { MsgDlgBtn::OK, MsgDlgBtn::Yes, MsgDlgBtn::Retry }) {
        if (buttons.contains(candidate))
            return candidate;
    }
    return std::nullopt;
}

std::optional<MsgDlgBtn> cancelButtonOf(MsgDlgButtons buttons)
{
    for (const MsgDlgBtn candidate : { MsgDlgBtn::Cancel, MsgDlgBtn::No, MsgDlgBtn::OK }) {
        if (buttons.contains(candidate))
            return candidate;
    }
    return std::nullopt;
}

bool isValidDialogType(MsgDlgType type)
{
    // The enum's underlying type is unsigned, so the upper bound is the only check needed.
    return static_cast<unsigned>(type) <= static_cast<unsigned>(MsgDlgType::Custom);
}

std::string defaultCaptionOf(MsgDlgType type)
{
    switch (type) {
    case MsgDlgType::Warning:
        return "Warning";
    case MsgDlgType::Error:
        return "Error";
    case MsgDlgType::Information:
        return "Information";
    case MsgDlgType::Confirmation:
        return "Confirm";
    case MsgDlgType::Custom:
        return applicationObject().title();
    }
    // Reached only by a value outside the enum, which a cast can produce.
    throw EInvalidArgument("No such dialog type (" + std::to_string(static_cast<unsigned>(type)) + ")");
}

DialogIcon iconOf(MsgDlgType type)
{
    switch (type) {
    case MsgDlgType::Warning:
        return DialogIcon::Exclamation;
    case MsgDlgType::Error:
        return DialogIcon::Stop;
    case MsgDlgType::Information:
        return DialogIcon::Information;
    case MsgDlgType::Confirmation:
        return DialogIcon::Question;
    case MsgDlgType::Custom:
        return DialogIcon::None;
    }
    throw EInvalidArgument("No such dialog type (" + std::to_string(static_cast<unsigned>(type)) + ")");
}

// Unlike buttonInfo, an unknown kind does not raise: it yields an empty caption, and
// kindModalResult yields none.
const char* kindCaption(TBitBtnKind kind)
{
    const auto index = static_cast<std::size_t>(kind);
    return index < kindList.size() ? kindList[index].caption : "";
}

int kindModalResult(TBitBtnKind kind)
{
    const auto index = static_cast<std::size_t>(kind);
    return index < kindList.size() ? kindList[index].modalResult : ModalResult::none;
}

void buildStandardMessageForm(
    MessageForm& form, const std::string& text, MsgDlgButtons buttons, const MessageFormMetrics& metrics)
{
    const MsgDlgType type = form.dialogType();
    // An invalid type raises here, before any control has been created.
    form.setCaption(defaultCaptionOf(type));
    const DialogIcon icon = iconOf(type);

    int textLeft = metrics.margin;
    int topBlockHeight = metrics.textHeight;
    if (icon != DialogIcon::None) {
        auto& image = form.createControl<DialogImage>();
        image.setName(imageName);
        image.setIcon(icon);
        image.setBounds({ metrics.margin, metrics.margin, metrics.iconSize, metrics.iconSize });
        image.setParent(&form);
        textLeft += metrics.iconSize + metrics.iconTextGap;
        // The button row must clear the taller of icon and text.
        topBlockHeight = std::max(topBlockHeight, metrics.iconSize);
    }

    auto& label = form.createControl<DialogLabel>();
    label.setName(messageName);
    label.setCaption(text);
    label.setWordWrap(true);
    label.setBounds({ textLeft, metrics.margin, metrics.textWidth, metrics.textHeight });
    label.setParent(&form);

    const std::vector<MsgDlgBtn> members = buttonsOf(buttons);
    const int count = static_cast<int>(members.size());
    // Gaps lie only between buttons: three of width 75 with gaps of 8 take 241. Without the test
    // for zero, an empty set would give a negative width of one gap.
    const int rowWidth = count == 0 ? 0 : count * metrics.buttonWidth + (count - 1) * metrics.buttonGap;
    // The wider of text and button row decides. With the default metrics, an icon and a text 100
    // wide, the text needs 52 + 100 + 8 = 160, but two buttons need 158 + 16 = 174, so the row
    // starts at 8.
    const int clientWidth = std::max(label.bounds().right() + metrics.margin, rowWidth + 2 * metrics.margin);
    const int rowTop = metrics.margin + topBlockHeight + metrics.textButtonGap;
    int left = (clientWidth - rowWidth) / 2;

    const std::optional<MsgDlgBtn> defaultButton = defaultButtonOf(buttons);
    const std::optional<MsgDlgBtn> cancelButton = cancelButtonOf(buttons);
    int tabOrder = 0;
    for (const MsgDlgBtn member : members) {
        const ButtonInfo& info = buttonInfo(member);
        auto& button = form.createControl<PlainButton>();
        button.setName(info.name);
        button.setCaption(info.caption);
        button.setModalResult(info.modalResult);
        // Comparing an empty optional with a member is false, so a set without a candidate marks
        // no button.
        button.setDefault(defaultButton == member);
        button.setCancel(cancelButton == member);
        button.setBounds({ left, rowTop, metrics.buttonWidth, metrics.buttonHeight });
        button.setTabOrder(tabOrder++);
        if (member == MsgDlgBtn::Help) {
            MessageForm* owner = &form;
            // The help context is read at the click, so one set after the form was built still
            // counts.
            button.setOnClick([owner] { applicationObject().showHelp(owner->helpContext()); });
        }
        button.setParent(&form);
        if (defaultButton == member)
            form.setActiveControl(&button);
        left += metrics.buttonWidth + metrics.buttonGap;
    }

    // Without buttons, the gap above the row is dropped too: an icon taller than the text gives 8
    // + 32 + 8 = 48 with the default metrics.
    const int clientHeight = count == 0 ? metrics.margin + topBlockHeight + metrics.margin
                                        : rowTop + metrics.buttonHeight + metrics.margin;
    form.setBounds({ 0, 0, clientWidth, clientHeight });
}

std::string displayTextOf(const std::string& caption)
{
    std::string shown;
    shown.reserve(caption.size());
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] != accelerator) {
            shown += caption[i];
            continue;
        }
        // "&&" is one '&'; a lone '&' only marks the next character.
        if (i + 1 < caption.size() && caption[i + 1] == accelerator) {
            shown += accelerator;
            // Skipping the second '&' keeps it from being taken as a new marker: "&&&A" becomes
            // "&A". A lone '&' at the very end is dropped.
            ++i;
        }
    }
    return shown;
}

} // namespace kelvaro
