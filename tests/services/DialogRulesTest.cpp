/*
 * Checks the rules behind message dialogs without a screen: plain lookups and text rules by table,
 * whole dialogs through the headless factory, and single controls on a bare form. The dialog tests
 * read the caption, icon, layout and active control back from the finished form. The control tests
 * build their own tree, where the form owns the controls and the parent links are set separately.
 * They then follow names, help contexts, button kinds and key presses through that tree.
 */
#include "DialogFixture.h"

#include "services/Exceptions.h"
#include "services/dialogs/DialogImage.h"
#include "services/dialogs/DialogLabel.h"
#include "services/dialogs/MessageDialogRules.h"
#include "services/dialogs/PictureButton.h"

#include <cstdlib>
#include <optional>

namespace kelvaro {
namespace {

using Btn = MsgDlgBtn;

// The modal result does not follow the place in the list: Yes comes first but answers 6, while OK
// answers 1. Help has 0, the value of no result.
TEST(ButtonList, GivesEveryButtonItsNameCaptionAndModalResult)
{
    struct Case {
        Btn button;
        const char* name;
        const char* caption;
        int modalResult;
    };
    const Case cases[] = {
        { Btn::Yes, "Yes", "&Yes", 6 },
        { Btn::No, "No", "&No", 7 },
        { Btn::OK, "OK", "OK", 1 },
        { Btn::Cancel, "Cancel", "Cancel", 2 },
        { Btn::Abort, "Abort", "&Abort", 3 },
        { Btn::Retry, "Retry", "&Retry", 4 },
        { Btn::Ignore, "Ignore", "&Ignore", 5 },
        { Btn::All, "All", "&All", 8 },
        { Btn::NoToAll, "NoToAll", "N&o to All", 9 },
        { Btn::YesToAll, "YesToAll", "Yes to &All", 10 },
        { Btn::Help, "Help", "&Help", 0 },
    };
    for (const Case& c : cases) {
        const ButtonInfo& info = buttonInfo(c.button);
        EXPECT_STREQ(info.name, c.name);
        EXPECT_STREQ(info.caption, c.caption);
        EXPECT_EQ(info.modalResult, c.modalResult);
    }
    // Help is number 10, so 11 is the first value past the list and must throw instead of being
    // looked up.
    EXPECT_THROW(buttonInfo(static_cast<Btn>(11)), EInvalidArgument);
}

// A button's bit is its place in the list counted from zero: OK is 1 << 2 = 4 and Help is 1 << 10
// = 1024. The last case combines to 0xFC05, of which bits 0, 2 and 10 name buttons and bits 11 to
// 15 are dropped.
TEST(ButtonSet, HasTheBitsOfTheList)
{
    EXPECT_EQ(MsgDlgButtons { Btn::OK }.bits(), 4);
    EXPECT_EQ(MsgDlgButtons { Btn::Help }.bits(), 1024);
    EXPECT_EQ((MsgDlgButtons { Btn::Yes, Btn::No }.bits()), 3);
    // Adding a member a second time leaves the set as it was.
    EXPECT_EQ(MsgDlgButtons {}.with(Btn::Help).with(Btn::Help).bits(), 1024);
    // Members come out in list order, whatever order they went in; bits past
    // the list are no members.
    EXPECT_EQ(buttonsOf(MsgDlgButtons::fromBits(0xF800 | 0x0401 | 0x0004)),
        (std::vector<Btn> { Btn::Yes, Btn::OK, Btn::Help }));
}

// The default is the first present of OK, Yes, Retry; the cancel button is the first present of
// Cancel, No, OK. OK alone therefore serves as both, and a set with none of these has neither.
TEST(DefaultAndCancelButtons, FollowTheirOrderOfPreference)
{
    struct Case {
        MsgDlgButtons buttons;
        std::optional<Btn> defaultButton;
        std::optional<Btn> cancelButton;
    };
    const Case cases[] = {
        { {}, std::nullopt, std::nullopt },
        { { Btn::OK }, Btn::OK, Btn::OK },
        { { Btn::OK, Btn::Yes, Btn::Retry }, Btn::OK, Btn::OK },
        { { Btn::Yes, Btn::Retry }, Btn::Yes, std::nullopt },
        { { Btn::Retry }, Btn::Retry, std::nullopt },
        { { Btn::Cancel, Btn::No, Btn::OK }, Btn::OK, Btn::Cancel },
        { { Btn::No, Btn::OK }, Btn::OK, Btn::No },
        { { Btn::Abort, Btn::Ignore, Btn::All, Btn::Help }, std::nullopt, std::nullopt },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(defaultButtonOf(c.buttons), c.defaultButton) << c.buttons.bits();
        EXPECT_EQ(cancelButtonOf(c.buttons), c.cancelButton) << c.buttons.bits();
    }
}

// Takes the installed factory from the fixture, whose TearDown also clears the application title
// set below.
class DialogTypeRules : public testing::DialogFixture { };

TEST_F(DialogTypeRules, EveryTypeHasItsCaptionAndIcon)
{
    // The Custom type has no caption of its own and shows this title, so it must be set before the
    // captions are read.
    applicationObject().setTitle("Kelvaro");
    struct Case {
        MsgDlgType type;
        const char* caption;
        DialogIcon icon;
    };
    const Case cases[] = {
        { MsgDlgType::Warning, "Warning", DialogIcon::Exclamation },
        { MsgDlgType::Error, "Error", DialogIcon::Stop },
        { MsgDlgType::Information, "Information", DialogIcon::Information },
        { MsgDlgType::Confirmation, "Confirm", DialogIcon::Question },
        { MsgDlgType::Custom, "Kelvaro", DialogIcon::None },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(defaultCaptionOf(c.type), c.caption);
        EXPECT_EQ(iconOf(c.type), c.icon);
        const std::unique_ptr<MessageForm> form = m_factory.createMessageDialog("text", c.type, { Btn::OK });
        EXPECT_EQ(form->caption(), c.caption);
        // The cast also gives null when no component is called Image, which is what a type without
        // an icon must lead to.
        const auto* image = dynamic_cast<const DialogImage*>(form->findComponent("Image"));
        EXPECT_EQ(image != nullptr, c.icon != DialogIcon::None) << c.caption;
        if (image != nullptr) {
            EXPECT_EQ(image->icon(), c.icon);
        }
    }
    EXPECT_THROW(defaultCaptionOf(static_cast<MsgDlgType>(5)), EInvalidArgument);
    EXPECT_FALSE(isValidDialogType(static_cast<MsgDlgType>(5)));
}

TEST_F(DialogTypeRules, TheStandardLayoutPutsTheButtonsInOneCentredRowBelowTheText)
{
    // The text is one long word without a space, and its label must still keep it whole as its
    // caption.
    const std::unique_ptr<MessageForm> form = m_factory.createMessageDialog(
        std::string(120, 'w'), MsgDlgType::Error, { Btn::Yes, Btn::No, Btn::Cancel });
    const DialogControl* message = form->findComponent("Message");
    ASSERT_NE(message, nullptr);
    ASSERT_NE(dynamic_cast<const DialogLabel*>(message), nullptr);
    EXPECT_TRUE(dynamic_cast<const DialogLabel*>(message)->wordWrap());
    EXPECT_EQ(message->caption(), std::string(120, 'w'));

    const std::vector<PlainButton*> buttons = form->buttons();
    ASSERT_EQ(buttons.size(), 3U);
    const int rowLeft = buttons.front()->bounds().left;
    const int rowRight = buttons.back()->bounds().right();
    // Compares the margin left of the row with the one right of it. One pixel of difference is
    // allowed because an odd remainder cannot be halved: 101 spare pixels split into 50 and 51.
    EXPECT_LE(std::abs(rowLeft - (form->bounds().width - rowRight)), 1) << "the row is centred";
    for (const PlainButton* button : buttons) {
        EXPECT_EQ(dynamic_cast<const PictureButton*>(button), nullptr) << "the factory makes plain buttons";
        EXPECT_EQ(button->bounds().top, buttons.front()->bounds().top);
        EXPECT_EQ(button->bounds().width, buttons.front()->bounds().width);
        EXPECT_EQ(button->bounds().height, buttons.front()->bounds().height);
        EXPECT_GT(button->bounds().top, message->bounds().bottom());
        EXPECT_LE(button->bounds().bottom(), form->bounds().height);
    }
    // With no OK among the buttons, Yes is the default button and starts as the active control.
    EXPECT_EQ(form->activeControl(), form->findComponent("Yes"));
    EXPECT_EQ(form->borderIcons(), BorderIcons {});
}

// Halving rounds down, so 482 gives 241 and 481 gives 240. A width of 300 would give 150 and is
// raised to 240, as is a width of 0.
TEST(MessageWrapWidth, IsHalfTheScreenButNeverBelow240)
{
    struct Case {
        int screenWidth;
        int wrap;
    };
    const Case cases[] = { { 1920, 960 }, { 1024, 512 }, { 482, 241 }, { 481, 240 }, { 480, 240 },
        { 300, 240 }, { 0, 240 } };
    for (const Case& c : cases)
        EXPECT_EQ(messageWrapWidth(c.screenWidth), c.wrap) << "a screen " << c.screenWidth << " pixels wide";
    EXPECT_EQ(MessageFormMetrics().buttonWidth, narrowestButtonWidth);
}

// Pairs are read from the left: in "&&&" the first two show as one ampersand and the third, with
// nothing after it to mark, vanishes like the one in "End&".
TEST(DisplayText, ShowsDoubledAmpersandsAsOneAndHidesAcceleratorMarks)
{
    struct Case {
        const char* caption;
        const char* shown;
    };
    const Case cases[] = {
        { "", "" },
        { "OK", "OK" },
        { "&Yes", "Yes" },
        { "N&o to All", "No to All" },
        { "Fish && Chips", "Fish & Chips" },
        { "&&&", "&" },
        { "End&", "End" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(displayTextOf(c.caption), c.shown) << c.caption;
}

// Gives each test a fresh form with no factory or application object set up.
class FormControls : public ::testing::Test {
protected:
    class Form final : public MessageForm {
    public:
        Form()
            : MessageForm(MsgDlgType::Custom)
        {
        }
        // Returns at once, so no test waits for an answer.
        int showModal() override { return 0; }
    };
    Form m_form;
};

TEST_F(FormControls, TwoComponentsOfOneFormNeverShareAName)
{
    auto& first = m_form.createControl<PlainButton>();
    first.setName("OK");
    auto& second = m_form.createControl<PlainButton>();
    // A refused name must leave the control as it was, here still unnamed.
    EXPECT_THROW(second.setName("OK"), EComponentError);
    EXPECT_EQ(second.name(), "");
    // A control's own present name is no duplicate of itself.
    EXPECT_NO_THROW(first.setName("OK"));
    // Destroying the control frees its name for others; the reference first must not be used from
    // here on.
    m_form.destroyControl(first);
    EXPECT_NO_THROW(second.setName("OK"));
    EXPECT_EQ(m_form.findComponent("OK"), &second);
}

TEST_F(FormControls, AControlBelongsToOneParentAtATimeAndLeavesItWhenDestroyed)
{
    auto& panel = m_form.createControl<DialogLabel>();
    auto& button = m_form.createControl<PlainButton>();
    panel.setParent(&m_form);
    button.setParent(&m_form);
    EXPECT_EQ(m_form.childCount(), 2);
    // A new parent takes the button away from the old one, so the form's count drops from 2 to 1.
    button.setParent(&panel);
    EXPECT_EQ(m_form.childCount(), 1);
    EXPECT_EQ(panel.childCount(), 1);
    EXPECT_EQ(&panel.child(0), &button);
    // The index equal to the count is already out of range.
    EXPECT_THROW(panel.child(1), EInvalidArgument);

    // Made active first, so that destroying it has two links to clear: the panel's list of
    // children and the form's active control. Either one left behind would point at a dead object.
    m_form.setActiveControl(&button);
    m_form.destroyControl(button);
    EXPECT_EQ(panel.childCount(), 0);
    EXPECT_EQ(m_form.activeControl(), nullptr);
    // Only the panel is left, since destroying the button removes it from the form's components as
    // well.
    EXPECT_EQ(m_form.componentCount(), 1);
}

// Both forms hold controls of the same class, so ownership alone decides the refusal.
TEST_F(FormControls, OnlyItsOwnControlsCanBeDestroyedOrActivated)
{
    Form other;
    auto& foreign = other.createControl<PlainButton>();
    EXPECT_THROW(m_form.destroyControl(foreign), EComponentError);
    EXPECT_THROW(m_form.setActiveControl(&foreign), EComponentError);
}

// The contexts are set from the outside in, so each new one is nearer than the last and must win:
// 40 on the form, then 5 on the panel, then 7 on the button. A context of 0 counts as unset and
// sends the search on to the parent.
TEST_F(FormControls, TheHelpContextIsLookedForOutwardsFromTheControl)
{
    auto& panel = m_form.createControl<DialogLabel>();
    auto& button = m_form.createControl<PictureButton>();
    panel.setParent(&m_form);
    button.setParent(&panel);
    EXPECT_EQ(button.nearestHelpContext(), 0);
    m_form.setHelpContext(40);
    EXPECT_EQ(button.nearestHelpContext(), 40);
    panel.setHelpContext(5);
    EXPECT_EQ(button.nearestHelpContext(), 5);
    button.setHelpContext(7);
    EXPECT_EQ(button.nearestHelpContext(), 7);
}

// The captions here are not all those of the message dialog buttons: Abort has no accelerator mark
// here but is "&Abort" there.
TEST_F(FormControls, SettingAKindBringsItsCaptionResultAndFlags)
{
    struct Case {
        TBitBtnKind kind;
        const char* caption;
        int modalResult;
        bool isDefault;
        bool isCancel;
    };
    const Case cases[] = {
        { TBitBtnKind::bkOK, "OK", 1, true, false },
        { TBitBtnKind::bkCancel, "Cancel", 2, false, true },
        { TBitBtnKind::bkHelp, "&Help", 0, false, false },
        { TBitBtnKind::bkYes, "&Yes", 6, true, false },
        { TBitBtnKind::bkNo, "&No", 7, false, true },
        { TBitBtnKind::bkAbort, "Abort", 3, false, false },
        { TBitBtnKind::bkRetry, "&Retry", 4, false, false },
        { TBitBtnKind::bkIgnore, "&Ignore", 5, false, false },
        { TBitBtnKind::bkAll, "&All", 8, false, false },
    };
    for (const Case& c : cases) {
        auto& button = m_form.createPictureButton();
        // Both flags start as the opposite of what is expected, so a kind that failed to write one
        // of them would be caught.
        button.setDefault(!c.isDefault);
        button.setCancel(!c.isCancel);
        button.setKind(c.kind);
        EXPECT_EQ(button.caption(), c.caption);
        EXPECT_EQ(button.modalResult(), c.modalResult) << c.caption;
        EXPECT_EQ(button.isDefault(), c.isDefault) << c.caption;
        EXPECT_EQ(button.isCancel(), c.isCancel) << c.caption;
    }
    auto& custom = m_form.createPictureButton();
    custom.setCaption("Mine");
    custom.setModalResult(42);
    // The custom kind brings no values of its own and must keep the caption and result set before
    // it.
    custom.setKind(TBitBtnKind::bkCustom);
    EXPECT_EQ(custom.caption(), "Mine");
    EXPECT_EQ(custom.modalResult(), 42);
}

TEST_F(FormControls, EnterAndEscClickTheirButtons)
{
    auto& yes = m_form.createControl<PlainButton>();
    yes.setName("Yes");
    yes.setModalResult(ModalResult::yes);
    yes.setDefault(true);
    yes.setParent(&m_form);
    auto& no = m_form.createControl<PlainButton>();
    no.setName("No");
    no.setModalResult(ModalResult::no);
    no.setParent(&m_form);
    auto& label = m_form.createControl<DialogLabel>();
    label.setParent(&m_form);

    // No button is marked as cancel yet, so Esc clicks nothing and the result stays none.
    EXPECT_EQ(m_form.pressEscape(), nullptr);
    EXPECT_EQ(m_form.modalResult(), ModalResult::none);
    // A label cannot be clicked, so Enter goes to the default button; in the next press the
    // focused button No takes it ahead of the default.
    EXPECT_EQ(m_form.pressEnter(&label), &yes);
    EXPECT_EQ(m_form.modalResult(), ModalResult::yes);
    EXPECT_EQ(m_form.pressEnter(&no), &no);
    EXPECT_EQ(m_form.modalResult(), ModalResult::no);
    no.setCancel(true);
    // The result is still no from the last Enter; without this reset the final check would pass
    // even if Esc set nothing.
    m_form.setModalResult(ModalResult::none);
    EXPECT_EQ(m_form.pressEscape(), &no);
    EXPECT_EQ(m_form.modalResult(), ModalResult::no);
}

} // namespace
} // namespace kelvaro
