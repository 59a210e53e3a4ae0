/*
 * Drives MessageDialog against a recording factory. A script of keys, clicks and ready answers
 * plays the user, and the dialog's record gives the controls, the focus, the effect of each action
 * and the result. The first tests cover the exchange of push buttons for picture buttons and the
 * choice of default, cancel, focused and Help buttons. The later ones make chosen steps fail and
 * check that the system message box answers instead, that no dialog stays alive and that no error
 * gets out.
 */
#include "DialogFixture.h"

#include "services/Exceptions.h"
#include "services/dialogs/DialogLabel.h"
#include "services/dialogs/MessageDialogRules.h"
#include "services/dialogs/PictureButton.h"

#include <map>
#include <optional>
#include <string>

namespace kelvaro {
namespace {

using Btn = MsgDlgBtn;
using Kind = TBitBtnKind;
using Class = ControlRecord::Class;

class MessageDialogTest : public testing::DialogFixture {
protected:
    // Fixes the caption and the dialog type and passes 0 as the flags for the system box, which
    // sit between the help topic and the focus arguments. Without further arguments it asks for no
    // help topic and no particular focus.
    std::uint16_t show(MsgDlgButtons buttons, std::int32_t helpTopic = 0, bool focusWanted = false,
        std::uint8_t focusButton = 0, const std::string& text = "Message text")
    {
        return MessageDialog(
            text, "Caption", MsgDlgType::Confirmation, buttons, helpTopic, 0, focusWanted, focusButton);
    }
    // Reads the latest record on each call, so it has to follow the show whose dialog is meant.
    const DialogRecord& dialog() const { return m_factory.lastDialog(); }
};

TEST_F(MessageDialogTest, TheErrorReportDialogHasOneOkPictureButtonThatIsDefaultAndCancel)
{
    // Both keys must reach the same button: Enter because it is the default, Esc because it also
    // acts as the cancel button.
    for (const DialogAction& key : { DialogAction::enter(), DialogAction::escape() }) {
        m_factory.setScript({ key });
        ShowError("Something failed.", 0);

        const DialogRecord& shown = dialog();
        EXPECT_EQ(shown.caption, "Error");
        EXPECT_EQ(shown.borderIcons, BorderIcons::none());
        ASSERT_NE(shown.control("Image"), nullptr);
        EXPECT_EQ(shown.control("Image")->icon, DialogIcon::Stop);
        ASSERT_NE(shown.control("Message"), nullptr);
        EXPECT_TRUE(shown.control("Message")->wordWrap);
        const std::vector<ControlRecord> buttons = shown.buttonRecords();
        ASSERT_EQ(buttons.size(), 1U);
        const ControlRecord& ok = buttons[0];
        EXPECT_EQ(ok.controlClass, Class::PictureButton);
        EXPECT_EQ(ok.name, "OK");
        EXPECT_EQ(ok.caption, "OK");
        EXPECT_EQ(ok.kind, Kind::bkOK);
        EXPECT_EQ(ok.modalResult, ModalResult::ok);
        EXPECT_TRUE(ok.isDefault);
        EXPECT_TRUE(ok.isCancel);
        EXPECT_EQ(shown.result, ModalResult::ok);
        EXPECT_EQ(shown.actionEffects, std::vector<std::string> { "clicked OK" });
    }
    // Each form has been destroyed by the time MessageDialog returns; the tests read records, not
    // live dialogs.
    EXPECT_EQ(m_factory.dialogsAlive(), 0);
}

// An empty name stands for no such button.
struct DefaultCancelCase {
    MsgDlgButtons buttons;
    const char* defaultName;
    const char* cancelName;
};

TEST_F(MessageDialogTest, DefaultAndCancelButtonsComeFromTheFactoryButNoNeverCancels)
{
    // OK takes both parts when there is no Cancel, even beside Yes: { Yes, OK } has OK as default
    // and as cancel. Retry becomes the default where neither Yes nor OK is present. Sets such as {
    // Abort, Ignore } have neither part, so Enter has no default button there and Esc no cancel
    // button.
    const DefaultCancelCase cases[] = {
        { { Btn::Yes, Btn::No }, "Yes", "" },
        { { Btn::Yes, Btn::No, Btn::Cancel }, "Yes", "Cancel" },
        { { Btn::OK, Btn::Cancel }, "OK", "Cancel" },
        { { Btn::OK }, "OK", "OK" },
        { { Btn::Abort, Btn::Retry, Btn::Ignore }, "Retry", "" },
        { { Btn::Retry, Btn::Cancel }, "Retry", "Cancel" },
        { { Btn::Yes, Btn::OK }, "OK", "OK" },
        { { Btn::No }, "", "" },
        { { Btn::NoToAll, Btn::YesToAll }, "", "" },
        { { Btn::Abort, Btn::Ignore }, "", "" },
    };
    for (const DefaultCancelCase& c : cases) {
        SCOPED_TRACE("buttons " + std::to_string(c.buttons.bits()));
        // Ends the dialog with a ready result instead of a key, since some of these sets have no
        // button that Enter or Esc would press.
        m_factory.setScript({ DialogAction::answer(ModalResult::ok) });
        show(c.buttons);
        std::string defaultName;
        std::string cancelName;
        for (const ControlRecord& button : dialog().buttonRecords()) {
            EXPECT_EQ(button.controlClass, Class::PictureButton) << button.name;
            if (button.isDefault) {
                // The name is still empty unless an earlier button was the default too, so this
                // catches a second one before it overwrites the first.
                EXPECT_EQ(defaultName, "") << "two default buttons";
                defaultName = button.name;
            }
            if (button.isCancel) {
                EXPECT_EQ(cancelName, "") << "two cancel buttons";
                cancelName = button.name;
            }
        }
        EXPECT_EQ(defaultName, c.defaultName);
        EXPECT_EQ(cancelName, c.cancelName);
    }
}

TEST_F(MessageDialogTest, EscDoesNothingOnYesNoAndTheUserMustChoose)
{
    m_factory.setScript({ DialogAction::escape(), DialogAction::click("No") });
    EXPECT_EQ(show({ Btn::Yes, Btn::No }), ModalResult::no);
    // The first entry shows that Esc was taken and had no effect; without the click that follows,
    // the dialog would have no answer.
    EXPECT_EQ(dialog().actionEffects, (std::vector<std::string> { "nothing", "clicked No" }));
}

TEST_F(MessageDialogTest, EscAnswersCancelWhenThereIsOne)
{
    m_factory.setScript({ DialogAction::escape() });
    EXPECT_EQ(show({ Btn::Yes, Btn::No, Btn::Cancel }), ModalResult::cancel);
}

TEST_F(MessageDialogTest, EnterAnswersTheDefaultButton)
{
    m_factory.setScript({ DialogAction::enter() });
    // The script is not used up by one dialog: the second call below gets the same Enter.
    EXPECT_EQ(show({ Btn::Yes, Btn::No }), ModalResult::yes);
    EXPECT_EQ(show({ Btn::Abort, Btn::Retry, Btn::Ignore }), ModalResult::retry);
}

struct ButtonExpectation {
    const char* name;
    const char* caption;
    int modalResult;
    Kind kind;
    bool wider;
};

TEST_F(MessageDialogTest, EveryButtonBecomesAPictureButtonOfItsKindKeepingNameCaptionResultAndPlace)
{
    // The rows stand in the order of the bits in the button set, which the tab order and position
    // checks below rely on. NoToAll and YesToAll share the kinds of No and Yes, so their names and
    // results are what tells them apart. Help has result 0, the value that leaves a dialog open.
    const ButtonExpectation expected[] = {
        { "Yes", "&Yes", 6, Kind::bkYes, false },
        { "No", "&No", 7, Kind::bkNo, false },
        { "OK", "OK", 1, Kind::bkOK, false },
        { "Cancel", "Cancel", 2, Kind::bkCancel, false },
        { "Abort", "&Abort", 3, Kind::bkAbort, false },
        { "Retry", "&Retry", 4, Kind::bkRetry, false },
        { "Ignore", "&Ignore", 5, Kind::bkIgnore, false },
        { "All", "&All", 8, Kind::bkAll, false },
        { "NoToAll", "N&o to All", 9, Kind::bkNo, true },
        { "YesToAll", "Yes to &All", 10, Kind::bkYes, true },
        { "Help", "&Help", 0, Kind::bkHelp, false },
    };
    // 0x07FF sets bits 0 to 10, which gives eleven buttons, one for each row above.
    const MsgDlgButtons all = MsgDlgButtons::fromBits(0x07FF);
    const MessageFormMetrics& metrics = m_factory.metrics();
    m_factory.setScript({ DialogAction::answer(ModalResult::ok) });

    show(all);

    const std::vector<ControlRecord> buttons = dialog().buttonRecords();
    ASSERT_EQ(buttons.size(), std::size(expected));
    int tabOrder = 0;
    // A negative value marks that there is no previous button yet, so the distance check starts
    // with the second.
    int left = -1;
    for (const ButtonExpectation& e : expected) {
        SCOPED_TRACE(e.name);
        // Looked up by name, so the check does not depend on the order in which the controls were
        // recorded.
        const ControlRecord* button = dialog().control(e.name);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->controlClass, Class::PictureButton);
        EXPECT_EQ(button->caption, e.caption);
        EXPECT_EQ(button->modalResult, e.modalResult);
        EXPECT_EQ(button->kind, e.kind);
        EXPECT_EQ(button->tabOrder, tabOrder++);
        EXPECT_EQ(button->bounds.width, metrics.buttonWidth + (e.wider ? 4 : 0));
        EXPECT_EQ(button->bounds.height, metrics.buttonHeight);
        // The factory's positions: side by side, one step apart, in list
        // order, left edges kept where the plain buttons had them.
        if (left >= 0) {
            // The step uses the plain width even after a wider button. NoToAll grows by 4 pixels
            // to the right without pushing YesToAll along, so the space between them is 4 pixels
            // smaller than the gap.
            EXPECT_EQ(button->bounds.left, left + metrics.buttonWidth + metrics.buttonGap);
        }
        left = button->bounds.left;
    }
    // Only the Help button keeps a click handler: the factory gives only it
    // one, and the copy carries it over.
    for (const ControlRecord& button : buttons)
        EXPECT_EQ(button.hasClickHandler, button.name == std::string("Help")) << button.name;
}

TEST_F(MessageDialogTest, PictureButtonsAreAtLeast25PixelsHigh)
{
    struct Case {
        int factoryHeight;
        int height;
    };
    // 25 is a lower limit, not a fixed height: 21 is raised to 25, while 25 and 31 stay as they
    // are.
    for (const Case c : { Case { 21, 25 }, Case { 25, 25 }, Case { 31, 31 } }) {
        // Changes the factory's own metrics, which take effect when the next dialog is built.
        m_factory.metrics().buttonHeight = c.factoryHeight;
        show({ Btn::OK, Btn::Cancel });
        for (const ControlRecord& button : dialog().buttonRecords())
            EXPECT_EQ(button.bounds.height, c.height) << "factory height " << c.factoryHeight;
    }
}

TEST_F(MessageDialogTest, NoToAllAndYesToAllAreFourPixelsWiderAtTheirFactoryPositions)
{
    m_factory.setScript({ DialogAction::answer(ModalResult::noToAll) });
    show({ Btn::Yes, Btn::No, Btn::NoToAll, Btn::YesToAll });
    const MessageFormMetrics& metrics = m_factory.metrics();
    const ControlRecord* yes = dialog().control("Yes");
    const ControlRecord* noToAll = dialog().control("NoToAll");
    const ControlRecord* yesToAll = dialog().control("YesToAll");
    ASSERT_TRUE(yes && noToAll && yesToAll);
    EXPECT_EQ(yes->bounds.width, metrics.buttonWidth);
    EXPECT_EQ(noToAll->bounds.width, metrics.buttonWidth + 4);
    EXPECT_EQ(yesToAll->bounds.width, metrics.buttonWidth + 4);
    // The buttons stand at 0, 1, 2 and 3 steps from Yes, so NoToAll is expected two steps along
    // and YesToAll three, both without the 4 extra pixels.
    const int step = metrics.buttonWidth + metrics.buttonGap;
    EXPECT_EQ(noToAll->bounds.left, yes->bounds.left + 2 * step);
    EXPECT_EQ(yesToAll->bounds.left, yes->bounds.left + 3 * step);
    EXPECT_EQ(noToAll->bounds.top, yes->bounds.top);
}

TEST_F(MessageDialogTest, NoPlainButtonIsLeftAndNoOtherControlIsTouched)
{
    show({ Btn::Yes, Btn::No, Btn::Cancel });
    int images = 0;
    int labels = 0;
    for (const ControlRecord& control : dialog().controls) {
        EXPECT_NE(control.controlClass, Class::PlainButton) << control.name;
        // The comparison adds 0 or 1, which counts the controls of that class.
        images += control.controlClass == Class::Image;
        labels += control.controlClass == Class::Label;
    }
    EXPECT_EQ(images, 1);
    EXPECT_EQ(labels, 1);
    // Five are the image, the label and three buttons. Plain buttons left beside their
    // replacements would make it eight.
    EXPECT_EQ(dialog().controls.size(), 5U);
}

TEST_F(MessageDialogTest, AHelpTopicAddsAHelpButtonThatOpensTheTopicAndLeavesTheDialogOpen)
{
    // Help is clicked twice because the second click can have an effect only if the first left the
    // dialog open. OK then closes it.
    m_factory.setScript(
        { DialogAction::click("Help"), DialogAction::click("Help"), DialogAction::click("OK") });

    // Only OK is asked for; the topic, being other than 0, is what adds the Help button.
    const std::uint16_t result = show({ Btn::OK }, 5000);

    EXPECT_EQ(result, ModalResult::ok);
    EXPECT_EQ(m_helpOpened, (std::vector<int> { 5000, 5000 }));
    const ControlRecord* help = dialog().control("Help");
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->kind, Kind::bkHelp);
    EXPECT_EQ(help->caption, "&Help");
    EXPECT_EQ(dialog().helpContext, 5000);
    EXPECT_EQ(
        dialog().actionEffects, (std::vector<std::string> { "clicked Help", "clicked Help", "clicked OK" }));
}

TEST_F(MessageDialogTest, AHelpButtonWithoutATopicActsAsAPlainButtonAndStaysOpen)
{
    m_factory.setScript({ DialogAction::click("Help"), DialogAction::click("OK") });

    EXPECT_EQ(show({ Btn::OK, Btn::Help }, 0), ModalResult::ok);

    // No control has a help context: the factory's click handler runs with
    // the dialog's context, 0, and the modal result 0 keeps the dialog open.
    EXPECT_EQ(m_helpOpened, std::vector<int> { 0 });
    EXPECT_EQ(dialog().actionEffects, (std::vector<std::string> { "clicked Help", "clicked OK" }));
}

// focusButton is a place in the button list counted from 0, not a modal result: 0 is Yes, 1 is No,
// 3 is Cancel and 9 is YesToAll. enterResult is the answer when Enter is pressed on the button
// that has the focus.
struct FocusCase {
    MsgDlgButtons buttons;
    std::int32_t helpTopic;
    bool focusWanted;
    std::uint8_t focusButton;
    const char* focusName;
    int enterResult;
};

TEST_F(MessageDialogTest, FocusButtonPicksTheButtonByModalResultOrLeavesTheFactorysFocus)
{
    // A button that is not in the set leaves the factory's focus alone: { Yes, No } with 2 stays
    // on Yes, and { OK } with 10 stays on OK because there is no Help button. Without focusWanted
    // the number is ignored, as in the fourth row. A set with no default button, such as { Abort,
    // Ignore }, has its focus on the first one.
    const FocusCase cases[] = {
        { { Btn::Yes, Btn::No }, 0, true, 1, "No", ModalResult::no },
        { { Btn::Yes, Btn::No }, 0, true, 0, "Yes", ModalResult::yes },
        { { Btn::Yes, Btn::No }, 0, true, 2, "Yes", ModalResult::yes },
        { { Btn::Yes, Btn::No }, 0, false, 1, "Yes", ModalResult::yes },
        { { Btn::OK, Btn::Cancel }, 0, true, 3, "Cancel", ModalResult::cancel },
        { { Btn::Abort, Btn::Retry, Btn::Ignore }, 0, true, 6, "Ignore", ModalResult::ignore },
        { { Btn::Abort, Btn::Retry, Btn::Ignore }, 0, false, 0, "Retry", ModalResult::retry },
        { { Btn::Abort, Btn::Ignore }, 0, false, 0, "Abort", ModalResult::abort },
        { { Btn::All, Btn::NoToAll, Btn::YesToAll }, 0, true, 7, "All", ModalResult::all },
        { { Btn::All, Btn::NoToAll, Btn::YesToAll }, 0, true, 8, "NoToAll", ModalResult::noToAll },
        { { Btn::All, Btn::NoToAll, Btn::YesToAll }, 0, true, 9, "YesToAll", ModalResult::yesToAll },
        { { Btn::OK }, 0, true, 10, "OK", ModalResult::ok },
    };
    for (const FocusCase& c : cases) {
        SCOPED_TRACE("buttons " + std::to_string(c.buttons.bits()) + ", focus button "
            + std::to_string(c.focusButton));
        // Enter presses the focused button, not the default one. In the first row Yes is the
        // default, but the focus is on No and the answer is No.
        m_factory.setScript({ DialogAction::enter() });
        EXPECT_EQ(show(c.buttons, c.helpTopic, c.focusWanted, c.focusButton), c.enterResult);
        EXPECT_EQ(dialog().focusName, c.focusName);
    }
}

TEST_F(MessageDialogTest, FocusButtonsFromTenUpLookForHelp)
{
    for (const std::uint8_t focusButton : { 10, 11, 200, 255 }) {
        // Enter lands on Help and leaves the dialog open, so a second action has to close it.
        m_factory.setScript({ DialogAction::enter(), DialogAction::click("OK") });
        // The topic 77 is needed to have a Help button at all; without one these numbers would
        // find nothing to focus.
        show({ Btn::OK }, 77, true, focusButton);
        // The cast makes the message show a number; a std::uint8_t would be printed as a
        // character.
        EXPECT_EQ(dialog().focusName, "Help") << int(focusButton);
        // Enter on the focused Help button opens the topic; the dialog stays.
        EXPECT_EQ(dialog().actionEffects, (std::vector<std::string> { "clicked Help", "clicked OK" }));
    }
    // The list grows over the whole test: one opened topic for each of the four dialogs.
    EXPECT_EQ(m_helpOpened, (std::vector<int> { 77, 77, 77, 77 }));
}

TEST_F(MessageDialogTest, TheTextIsHandedToTheFactoryWithEveryAmpersandDoubled)
{
    show({ Btn::OK }, 0, false, 0, "Fish & Chips & Peas");
    EXPECT_EQ(dialog().text, "Fish && Chips && Peas");
    // The label takes a doubled ampersand as one shown character, so the user reads the text as
    // the caller wrote it. A single one would be taken as the mark of a shortcut key.
    const std::string shownText = displayTextOf(dialog().control("Message")->caption);
    EXPECT_EQ(shownText, "Fish & Chips & Peas");
}

TEST_F(MessageDialogTest, TheCaptionIsTheCallersAndTheTitleBarHasNoIcons)
{
    MessageDialog("Text", "My caption", MsgDlgType::Warning, { Btn::OK }, 0, 0, false, 0);
    EXPECT_EQ(dialog().caption, "My caption");
    EXPECT_EQ(dialog().type, MsgDlgType::Warning);
    EXPECT_EQ(dialog().control("Image")->icon, DialogIcon::Exclamation);
    EXPECT_FALSE(dialog().borderIcons.systemMenu);
}

TEST_F(MessageDialogTest, AnEmptyButtonSetGivesADialogThatNoKeyCanClose)
{
    m_factory.setScript({ DialogAction::enter(), DialogAction::escape() });

    const std::uint16_t result = show({});

    EXPECT_TRUE(dialog().buttonRecords().empty());
    EXPECT_EQ(dialog().borderIcons, BorderIcons::none());
    EXPECT_EQ(dialog().actionEffects, (std::vector<std::string> { "nothing", "nothing" }));
    // The headless dialog cannot stay open for ever: it fails, and the
    // system box answers instead.
    EXPECT_EQ(m_box.shown().size(), 1U);
    // The fixture's box answers OK unless a test sets another answer, so this is the box's result
    // and not that of a button.
    EXPECT_EQ(result, ModalResult::ok);
}

TEST_F(MessageDialogTest, TheResultIsCutTo16Bits)
{
    // 0x10000 + 12 is 65548; its low 16 bits are 12, and the bit above them is lost.
    m_factory.setScript({ DialogAction::answer(0x10000 + 12) });
    EXPECT_EQ(show({ Btn::OK }), 12);
}

// occurrence tells which passage through the step fails, counted from 1, so that a failure can
// come after the same step has already succeeded.
struct FailureCase {
    FormStep step;
    int occurrence;
    const char* what;
};

TEST_F(MessageDialogTest, AFailureAtAnyStepShowsTheSystemBoxAndDestroysTheDialog)
{
    // The rows reach from a dialog that was never created to one that is complete and about to be
    // shown. Those with an occurrence above 1 fail when part of the work is done, and the
    // half-changed dialog has to be destroyed as well. The second SetActiveControl is the wanted
    // focus, since the factory has set a focus of its own before.
    const FailureCase cases[] = {
        { FormStep::Create, 1, "creating the dialog" },
        { FormStep::SetCaption, 1, "setting the caption" },
        { FormStep::SetBorderIcons, 1, "removing the title-bar icons" },
        { FormStep::CreatePictureButton, 1, "creating the first picture button" },
        { FormStep::CreatePictureButton, 3, "creating the third picture button" },
        { FormStep::DestroyControl, 1, "destroying the first plain button" },
        { FormStep::DestroyControl, 2, "destroying the second plain button" },
        { FormStep::SetActiveControl, 2, "setting the wanted focus" },
        { FormStep::SetHelpContext, 1, "setting the help context" },
        { FormStep::ShowModal, 1, "showing the dialog" },
    };
    const std::string text = "Fish & Chips";
    constexpr std::uint16_t boxFlags = MessageBoxStyle::yesNoCancel;
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Empties the record, so that the count of one below belongs to this case alone.
        m_box.clear();
        // No differs from the box's usual OK, so the result below must have come from the answer
        // set here.
        m_box.setAnswer(MessageBoxAnswer::no);
        m_factory.failAt(c.step, c.occurrence);

        // The focus is asked for, with button 1, because the SetActiveControl row would otherwise
        // never reach its second passage.
        const std::uint16_t result = MessageDialog(text, "Caption", MsgDlgType::Confirmation,
            { Btn::Yes, Btn::No, Btn::Cancel }, 0, boxFlags, true, 1);

        EXPECT_EQ(result, MessageBoxAnswer::no);
        ASSERT_EQ(m_box.shown().size(), 1U);
        // The box gets the caller's text with its single ampersand, not the doubled text made for
        // the factory.
        EXPECT_EQ(m_box.shown()[0].text, text);
        EXPECT_EQ(m_box.shown()[0].caption, "Caption");
        // The caller's flags are kept and two bits are added to them: 16 for the stop icon and
        // 4096 for a system-modal box.
        EXPECT_EQ(m_box.shown()[0].style, boxFlags | 16U | 4096U);
        EXPECT_EQ(m_factory.dialogsAlive(), 0);
    }
}

TEST_F(MessageDialogTest, WithoutAFactoryOrWithAnUnknownTypeTheSystemBoxAnswers)
{
    // The cast gives a type the factory cannot build a dialog for. This call comes first, while a
    // factory is still installed, so that it tests the type and not the lack of a factory.
    MessageDialog("Unknown type", "Caption", static_cast<MsgDlgType>(5), { Btn::OK }, 0, 0, false, 0);
    installDialogFactory(nullptr);
    const std::uint16_t result
        = MessageDialog("No factory", "Caption", MsgDlgType::Error, { Btn::OK }, 0, 0, false, 0);

    EXPECT_EQ(result, MessageBoxAnswer::ok);
    ASSERT_EQ(m_box.shown().size(), 2U);
    EXPECT_EQ(m_box.shown()[0].text, "Unknown type");
    EXPECT_EQ(m_box.shown()[1].text, "No factory");
    EXPECT_EQ(m_factory.dialogsAlive(), 0);
}

TEST_F(MessageDialogTest, TheSystemBoxGetsLongTextsAndCaptionsWhole)
{
    // Both lengths are above 255, so a cut to a short string or a small buffer would show.
    const std::string text(1000, 'x');
    const std::string caption(300, 'c');
    m_factory.failAt(FormStep::Create);
    MessageDialog(text, caption, MsgDlgType::Error, { Btn::OK }, 0, 0, false, 0);
    ASSERT_EQ(m_box.shown().size(), 1U);
    EXPECT_EQ(m_box.shown()[0].text, text);
    EXPECT_EQ(m_box.shown()[0].caption, caption);
}

TEST_F(MessageDialogTest, AFailingSystemBoxStillLetsNoErrorOut)
{
    // Here the last resort fails too: the dialog cannot be created, and the box that should
    // replace it throws.
    struct BrokenBox final : SystemMessageBox {
        int show(const std::string&, const std::string&, std::uint32_t) override
        {
            throw EOutOfResources("no box either");
        }
    } broken;
    installSystemMessageBox(&broken);
    m_factory.failAt(FormStep::Create);

    // 99 is a value MessageDialog is not expected to return, so the 0 below shows that the call
    // came back normally with a result of its own.
    std::uint16_t result = 99;
    EXPECT_NO_THROW(result = MessageDialog("t", "c", MsgDlgType::Error, { Btn::OK }, 0, 0, false, 0));
    EXPECT_EQ(result, 0);
}

// A form of the test's own, for children that the standard factory never
// makes: a button with a result past the list, and a picture button.
class OddForm final : public MessageForm {
public:
    // Runs once MessageDialog has finished with the buttons, so it sees the children as a user
    // would. It copies their details out because the form is gone when the caller gets the result.
    int showModal() override
    {
        for (int i = 0; i < childCount(); ++i) {
            // The cast lets picture buttons through and skips the label. A plain button that was
            // not replaced would be skipped too, and the test would then miss its name.
            if (const auto* picture = dynamic_cast<const PictureButton*>(&child(i)))
                shown[picture->name()] = { picture->kind(), picture->caption(), picture->modalResult() };
        }
        return 3;
    }
    struct Seen {
        TBitBtnKind kind;
        std::string caption;
        int modalResult;
    };
    // The map belongs to the factory, not to the form, so what is noted here outlives the form.
    std::map<std::string, Seen>& shown;
    explicit OddForm(std::map<std::string, Seen>& out)
        : MessageForm(MsgDlgType::Custom)
        , shown(out)
    {
    }
};

class OddFactory final : public DialogFactory {
public:
    // Ignores its arguments and returns the same children each time, whatever buttons were asked
    // for.
    std::unique_ptr<MessageForm> createMessageDialog(const std::string&, MsgDlgType, MsgDlgButtons) override
    {
        auto form = std::make_unique<OddForm>(seen);
        // The form keeps the control and hands back a reference. The parent set below stays valid
        // after the return, because moving the unique_ptr does not move the form.
        auto& custom = form->createControl<PlainButton>();
        custom.setName("Later");
        custom.setCaption("&Later");
        // 11 is one past YesToAll, the highest result in the list, so no kind belongs to it.
        custom.setModalResult(11);
        custom.setParent(form.get());
        auto& picture = form->createControl<PictureButton>();
        picture.setName("Already");
        // No modal result is given to this button, and the kind set here is not the one it ends up
        // with.
        picture.setKind(TBitBtnKind::bkClose);
        picture.setCaption("&Already");
        picture.setParent(form.get());
        auto& label = form->createControl<DialogLabel>();
        label.setName("Message");
        label.setParent(form.get());
        return form;
    }
    std::map<std::string, OddForm::Seen> seen;
};

TEST_F(MessageDialogTest, ResultsPastTheListKeepTheCustomKindAndPictureButtonsAreReplacedToo)
{
    OddFactory odd;
    installDialogFactory(&odd);

    // The set is empty, yet the form brings buttons of its own. The 3 is what OddForm::showModal
    // returns, passed on unchanged.
    EXPECT_EQ(MessageDialog("t", "c", MsgDlgType::Custom, {}, 0, 0, false, 0), 3);

    // Checked with count first, because operator[] would add an empty entry for a missing name and
    // hide that the button was never seen.
    ASSERT_EQ(odd.seen.count("Later"), 1U);
    EXPECT_EQ(odd.seen["Later"].kind, Kind::bkCustom);
    EXPECT_EQ(odd.seen["Later"].caption, "&Later");
    EXPECT_EQ(odd.seen["Later"].modalResult, 11);
    // A picture button is a push button too; its result 0 makes it a Help
    // button, with the caption it had.
    ASSERT_EQ(odd.seen.count("Already"), 1U);
    EXPECT_EQ(odd.seen["Already"].kind, Kind::bkHelp);
    EXPECT_EQ(odd.seen["Already"].caption, "&Already");
}

} // namespace
} // namespace kelvaro
