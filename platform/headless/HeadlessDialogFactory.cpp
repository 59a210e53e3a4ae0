/*
 * Builds message dialogs without a screen and plays scripted player actions on them, keeping a
 * record of each one shown. The script and an optional failure are set on the factory first;
 * createMessageDialog then builds a form with made-up text measurements, and its showModal records
 * the form, performs the actions and returns the modal result. Factory and forms share one State
 * object, through which the records and counts reach the caller.
 */
#include "platform/headless/HeadlessDialogFactory.h"

#include "services/Exceptions.h"
#include "services/dialogs/DialogImage.h"
#include "services/dialogs/DialogLabel.h"
#include "services/dialogs/PictureButton.h"

#include <algorithm>
#include <map>
#include <optional>

namespace kelvaro {

namespace {
// Text is measured as if every character were this wide and every line
// this high, wrapped at a fixed number of characters.
constexpr int characterWidth = 6;
constexpr int lineHeight = 13;
constexpr int charactersPerLine = 50;
} // namespace

// Held by shared pointer from the factory and from each form, so a form that outlives the factory
// can still update the counts and records.
struct HeadlessDialogFactory::State {
    MessageFormMetrics metrics;
    // Without a script of its own, a dialog is answered by a single press of Enter.
    std::vector<DialogAction> script { DialogAction::enter() };
    // The step that shall fail and at which of its calls, counted from 1; the next
    // createMessageDialog takes it.
    std::optional<std::pair<FormStep, int>> failure;
    int created = 0;
    int alive = 0;
    std::vector<DialogRecord> shown;
};

namespace {
class HeadlessMessageForm final : public MessageForm {
public:
    HeadlessMessageForm(MsgDlgType type, std::shared_ptr<HeadlessDialogFactory::State> state,
        std::optional<std::pair<FormStep, int>> failure, DialogRecord request)
        : MessageForm(type)
        , m_state(std::move(state))
        , m_failure(std::move(failure))
        , m_request(std::move(request))
    {
        // Paired with the destructor, so the count also falls back when building the form throws.
        ++m_state->alive;
    }
    ~HeadlessMessageForm() override { --m_state->alive; }

    // The factory's own building is not counted: the failures are those of
    // the operations that the dialog routines perform on the built form.
    void finishBuilding() { m_built = true; }

    void setCaption(std::string caption) override
    {
        // As in the overrides below, the step comes before the base call, so a simulated failure
        // leaves the form as it was.
        step(FormStep::SetCaption);
        MessageForm::setCaption(std::move(caption));
    }
    void setBorderIcons(const BorderIcons& icons) override
    {
        step(FormStep::SetBorderIcons);
        MessageForm::setBorderIcons(icons);
    }
    PictureButton& createPictureButton() override
    {
        step(FormStep::CreatePictureButton);
        return MessageForm::createPictureButton();
    }
    void destroyControl(DialogControl& control) override
    {
        step(FormStep::DestroyControl);
        MessageForm::destroyControl(control);
    }
    void setActiveControl(DialogControl* control) override
    {
        step(FormStep::SetActiveControl);
        MessageForm::setActiveControl(control);
    }
    void setHelpContext(int context) override
    {
        step(FormStep::SetHelpContext);
        MessageForm::setHelpContext(context);
    }

    int showModal() override
    {
        DialogRecord record = snapshot();
        // Recorded before the step below can raise, so a dialog whose showing fails still appears
        // in the list, with no action effects.
        m_state->shown.push_back(record);
        DialogRecord& kept = m_state->shown.back();
        step(FormStep::ShowModal);

        // Clears the result of an earlier showing, which would otherwise end the loop after the
        // first action.
        setModalResult(ModalResult::none);
        DialogControl* focused = initialFocus();
        // The script is read, not used up: the next dialog starts again from its first action.
        // Actions after the one that closes the dialog are not performed and leave no effect.
        for (const DialogAction& action : m_state->script) {
            kept.actionEffects.push_back(perform(action, focused));
            if (modalResult() != ModalResult::none)
                break;
        }
        // Nobody can close a headless dialog once the script has run out, so this raises instead
        // of waiting; the effects gathered so far stay in the record.
        if (modalResult() == ModalResult::none)
            throw EInvalidOperation("The dialog is still open after the last scripted action");
        kept.result = modalResult();
        return modalResult();
    }

private:
    void step(FormStep operation)
    {
        if (!m_built || !m_failure || m_failure->first != operation)
            return;
        // Equality makes just one call fail: with an occurrence of 2 the first call passes, the
        // second raises and the third passes again. The counts belong to the form, so each dialog
        // starts from zero.
        if (++m_counts[operation] == m_failure->second)
            throw EOutOfResources("Out of window resources");
    }

    std::string perform(const DialogAction& action, DialogControl*& focused)
    {
        switch (action.type) {
        case DialogAction::Type::Click: {
            auto* button = dynamic_cast<PlainButton*>(findComponent(action.buttonName));
            // An unknown name, a component that is no button and a button without a parent all
            // count as a click on nothing, which leaves the focus alone.
            if (button == nullptr || button->parent() == nullptr)
                return "nothing";
            // The focus is the caller's variable, so a later Enter in the same script starts from
            // the button clicked here.
            focused = button;
            button->click();
            return "clicked " + button->name();
        }
        case DialogAction::Type::Enter:
            return effectOf(pressEnter(focused));
        case DialogAction::Type::Escape:
            return effectOf(pressEscape());
        case DialogAction::Type::Answer:
            setModalResult(action.result);
            return "answered " + std::to_string(action.result);
        }
        return "nothing";
    }

    static std::string effectOf(const PlainButton* clicked)
    {
        return clicked != nullptr ? "clicked " + clicked->name() : "nothing";
    }

    DialogRecord snapshot() const
    {
        // Starts from the text, type and buttons asked for, then adds what the form holds at this
        // moment. Later changes made by the script do not show in the controls.
        DialogRecord record = m_request;
        record.caption = caption();
        record.borderIcons = borderIcons();
        record.helpContext = helpContext();
        const DialogControl* focus = initialFocus();
        record.focusName = focus ? focus->name() : std::string();
        for (int i = 0; i < childCount(); ++i)
            record.controls.push_back(recordOf(child(i)));
        return record;
    }

    static ControlRecord recordOf(const DialogControl& control)
    {
        ControlRecord record;
        record.name = control.name();
        record.caption = control.caption();
        record.bounds = control.bounds();
        record.tabOrder = control.tabOrder();
        // Fields that belong to another class of control keep the defaults of ControlRecord, so
        // look at controlClass before reading them.
        if (const auto* image = dynamic_cast<const DialogImage*>(&control)) {
            record.controlClass = ControlRecord::Class::Image;
            record.icon = image->icon();
        } else if (const auto* label = dynamic_cast<const DialogLabel*>(&control)) {
            record.controlClass = ControlRecord::Class::Label;
            record.wordWrap = label->wordWrap();
        } else if (const auto* button = dynamic_cast<const PlainButton*>(&control)) {
            // Tested inside the button branch, so a picture button gets the common button fields
            // as well as its own kind; a plain one is recorded as bkCustom.
            const auto* picture = dynamic_cast<const PictureButton*>(&control);
            record.controlClass
                = picture ? ControlRecord::Class::PictureButton : ControlRecord::Class::PlainButton;
            record.kind = picture ? picture->kind() : TBitBtnKind::bkCustom;
            record.modalResult = button->modalResult();
            record.isDefault = button->isDefault();
            record.isCancel = button->isCancel();
            record.hasClickHandler = static_cast<bool>(button->onClick());
        }
        return record;
    }

    std::shared_ptr<HeadlessDialogFactory::State> m_state;
    std::optional<std::pair<FormStep, int>> m_failure;
    DialogRecord m_request;
    std::map<FormStep, int> m_counts;
    bool m_built = false;
};
} // namespace

// Gives the first control of that name, or null; the pointer leads into this record and lasts only
// as long as its controls stay unchanged.
const ControlRecord* DialogRecord::control(const std::string& name) const
{
    const auto found = std::find_if(
        controls.begin(), controls.end(), [&](const ControlRecord& record) { return record.name == name; });
    return found == controls.end() ? nullptr : &*found;
}

std::vector<ControlRecord> DialogRecord::buttonRecords() const
{
    std::vector<ControlRecord> found;
    for (const ControlRecord& record : controls) {
        if (record.controlClass == ControlRecord::Class::PlainButton
            || record.controlClass == ControlRecord::Class::PictureButton)
            found.push_back(record);
    }
    return found;
}

HeadlessDialogFactory::HeadlessDialogFactory()
    : m_state(std::make_shared<State>())
{
}

HeadlessDialogFactory::~HeadlessDialogFactory() = default;

std::unique_ptr<MessageForm> HeadlessDialogFactory::createMessageDialog(
    const std::string& text, MsgDlgType type, MsgDlgButtons buttons)
{
    const std::optional<std::pair<FormStep, int>> failure = m_state->failure;
    // Taken out before anything can raise, so a planned failure concerns this one call, even when
    // it is refused for a bad type.
    m_state->failure.reset();
    if (failure && failure->first == FormStep::Create && failure->second <= 1)
        throw EOutOfResources("Out of window resources");
    if (!isValidDialogType(type))
        throw EInvalidArgument("No such dialog type (" + std::to_string(static_cast<unsigned>(type)) + ")");

    DialogRecord request;
    request.text = text;
    request.type = type;
    request.buttons = buttons;
    auto form = std::make_unique<HeadlessMessageForm>(type, m_state, failure, std::move(request));
    // Counted before the form is built, so a dialog whose building raises still counts as created,
    // though no longer as alive.
    ++m_state->created;

    // A copy, so the text size worked out below does not alter the metrics that the caller has
    // set.
    MessageFormMetrics metrics = m_state->metrics;
    const int length = static_cast<int>(text.size());
    // Rounds up, with at least one line for empty text. A text of 120 bytes gives (120 + 49) / 50
    // = 3 lines, so it is 300 wide and 39 high. The length is in bytes, and line breaks in the
    // text are not looked at.
    const int lines = std::max(1, (length + charactersPerLine - 1) / charactersPerLine);
    metrics.textWidth = std::min(length, charactersPerLine) * characterWidth;
    metrics.textHeight = lines * lineHeight;
    buildStandardMessageForm(*form, text, buttons, metrics);
    // From here on the form's operations count towards the planned failure.
    form->finishBuilding();
    return form;
}

MessageFormMetrics& HeadlessDialogFactory::metrics()
{
    return m_state->metrics;
}

void HeadlessDialogFactory::setScript(std::vector<DialogAction> actions)
{
    m_state->script = std::move(actions);
}

void HeadlessDialogFactory::failAt(FormStep step, int occurrence)
{
    // Replaces a failure that is still waiting; only one can be planned at a time.
    m_state->failure = std::pair { step, occurrence };
}

int HeadlessDialogFactory::dialogsCreated() const
{
    return m_state->created;
}

int HeadlessDialogFactory::dialogsAlive() const
{
    return m_state->alive;
}

const std::vector<DialogRecord>& HeadlessDialogFactory::shownDialogs() const
{
    return m_state->shown;
}

const DialogRecord& HeadlessDialogFactory::lastDialog() const
{
    if (m_state->shown.empty())
        throw EInvalidOperation("No dialog has been shown");
    // The reference points into the growing list: copy the record if it must outlast another
    // showModal or a clear.
    return m_state->shown.back();
}

void HeadlessDialogFactory::clear()
{
    // The script, the metrics and the count of living forms stay, the last because existing forms
    // will still lower it when they are destroyed.
    m_state->shown.clear();
    m_state->created = 0;
    m_state->failure.reset();
}

} // namespace kelvaro
