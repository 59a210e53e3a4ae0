/*
 * Checks how an exception becomes a report: first the text alone, then the way from the
 * application object's exception event through the installed handler to a dialog, or to the system
 * message box when the dialog fails. The fixture's factory and box record what they are asked to
 * show, and the tests read captions, buttons and results from those records. Installing the
 * handler replaces the application's event and takes a memory reserve; removing it must undo both.
 */
#include "DialogFixture.h"

#include "services/Exceptions.h"

#include <functional>
#include <memory>
#include <new>
#include <stdexcept>

namespace kelvaro {
namespace {

// A row holds a function that makes the exception, not the exception itself, because the rows have
// different types and a copy into a std::exception member would cut off the derived part.
struct ReportCase {
    const char* what;
    std::function<std::exception_ptr()> make;
    const char* text;
};

// Despite its name it throws nothing: it returns a function that builds an E when called. The
// arguments are captured by value, so the function stays usable after raise has returned.
template <class E, class... Args> std::function<std::exception_ptr()> raise(Args... args)
{
    return [=] { return std::make_exception_ptr(E(args...)); };
}

TEST(ReportText, AddsTheAddressOnlyForRangeErrorsAndOverflowsAndAlwaysAFullStop)
{
    // Addresses print as eight upper-case hexadecimal digits, padded with zeros and cut to the low
    // 32 bits: 7 gives 00000007 and 0x123456789A gives 3456789A. Division by zero drops an address
    // even when it has one. The full stop is added without looking at the text, so "Already
    // stopped." ends in two and an empty message becomes a lone one.
    const ReportCase cases[] = {
        { "division by zero", raise<EDivByZero>("Division by zero"), "Division by zero." },
        { "division by zero with an address", raise<EDivByZero>("Division by zero", 0x1234),
            "Division by zero." },
        { "range error", raise<ERangeError>("Range check error", 0x40A1B4),
            "Range check error at 0040A1B4." },
        { "overflow", raise<EIntOverflow>("Arithmetic overflow", 0xABCDEF),
            "Arithmetic overflow at 00ABCDEF." },
        { "integer error of no finer kind", raise<EIntError>("Integer error", 7),
            "Integer error at 00000007." },
        { "address wider than 32 bits", raise<ERangeError>("Range check error", 0x12'3456'789AULL),
            "Range check error at 3456789A." },
        { "plain message", raise<EInOutError>("File not found"), "File not found." },
        { "message with a full stop", raise<Exception>("Already stopped."), "Already stopped.." },
        { "empty message", raise<Exception>(""), "." },
        { "standard exception", raise<std::out_of_range>("vector"), "vector." },
        { "ampersand", raise<Exception>("Fish & Chips"), "Fish & Chips." },
        { "standard out of memory", raise<std::bad_alloc>(), "Out of memory." },
        { "array too long for memory", raise<std::bad_array_new_length>(), "Out of memory." },
        { "the platform's out of memory", raise<EOutOfMemory>(), "Out of memory." },
    };
    for (const ReportCase& c : cases) {
        try {
            // Throwing and catching by reference hands ReportText a std::exception whose real type
            // is intact, which it needs to tell the kinds apart.
            std::rethrow_exception(c.make());
        } catch (const std::exception& e) {
            EXPECT_EQ(ReportText(e), c.text) << c.what;
        }
    }
}

class ErrorReportTest : public testing::DialogFixture { };

TEST_F(ErrorReportTest, ReportExceptionShowsTheTextInTheErrorDialog)
{
    const TExceptionHandler handler;
    handler.ReportException(nullptr, ERangeError("Range check error", 0x40A1B4));

    const DialogRecord& dialog = m_factory.lastDialog();
    EXPECT_EQ(dialog.caption, "Error");
    EXPECT_EQ(dialog.type, MsgDlgType::Error);
    EXPECT_EQ(dialog.buttons, MsgDlgButtons { MsgDlgBtn::OK });
    ASSERT_NE(dialog.control("Message"), nullptr);
    EXPECT_EQ(dialog.control("Message")->caption, "Range check error at 0040A1B4.");
    EXPECT_EQ(dialog.result, ModalResult::ok);
    // An empty record shows that the dialog did the work and the fall-back was not used.
    EXPECT_TRUE(m_box.shown().empty());
}

TEST_F(ErrorReportTest, ReportExceptionIsSilentForTheAbort)
{
    const TExceptionHandler handler;
    handler.ReportException(nullptr, EAbort("unwind"));
    EXPECT_EQ(m_factory.dialogsCreated(), 0);
    EXPECT_TRUE(m_box.shown().empty());
}

TEST_F(ErrorReportTest, ReportExceptionFallsBackToTheSystemBoxWhenTheDialogFails)
{
    // Failing at the first step means that no dialog exists when the handler has to find another
    // way to report.
    m_factory.failAt(FormStep::Create);
    const TExceptionHandler handler;
    EXPECT_NO_THROW(handler.ReportException(nullptr, EInOutError("Fish & Chips")));

    ASSERT_EQ(m_box.shown().size(), 1U);
    // The system box gets the ampersand single; doubling is meant for the dialog's label.
    EXPECT_EQ(m_box.shown()[0].text, "Fish & Chips.");
    EXPECT_EQ(m_box.shown()[0].caption, "Error");
    EXPECT_EQ(m_box.shown()[0].style, MessageBoxStyle::iconHand | MessageBoxStyle::systemModal);
}

TEST_F(ErrorReportTest, ShowErrorAsksForTheErrorDialogWithOneOkButton)
{
    ShowError("Sound not found", 0);

    const DialogRecord& dialog = m_factory.lastDialog();
    EXPECT_EQ(dialog.caption, "Error");
    EXPECT_EQ(dialog.text, "Sound not found");
    // The set is a bit mask in which OK is bit 2, value 4. Help is bit 10, so the next test
    // expects 4 | 1024.
    EXPECT_EQ(dialog.buttons.bits(), 4);
    EXPECT_EQ(dialog.helpContext, 0);
    EXPECT_EQ(dialog.focusName, "OK");
}

TEST_F(ErrorReportTest, ShowErrorWithAHelpTopicAddsTheHelpButton)
{
    ShowError("See the help", 4000);

    const DialogRecord& dialog = m_factory.lastDialog();
    EXPECT_EQ(dialog.buttons.bits(), 4 | 1024);
    EXPECT_EQ(dialog.helpContext, 4000);
}

TEST_F(ErrorReportTest, TheInstalledHandlerReportsWhatEscapesAnEventHandler)
{
    InstallExceptionHandler();
    EXPECT_TRUE(ExceptionHandlerInstalled());

    // Calls the application's entry point for escaped exceptions directly, so no real event
    // handler has to fail.
    applicationObject().handleException(
        nullptr, std::make_exception_ptr(EResNotFound("Resource CHAIN not found")));
    applicationObject().handleException(nullptr, std::make_exception_ptr(EAbort("quiet")));

    // Two exceptions went in and one dialog came out: the EAbort passed through the same handler
    // without a trace.
    ASSERT_EQ(m_factory.shownDialogs().size(), 1U);
    EXPECT_EQ(m_factory.lastDialog().control("Message")->caption, "Resource CHAIN not found.");
}

TEST_F(ErrorReportTest, RemovingTheHandlerPutsThePreviousEventBack)
{
    std::vector<std::string> previous;
    applicationObject().setOnException(
        [&](const void*, const std::exception& error) { previous.push_back(error.what()); });

    InstallExceptionHandler();
    applicationObject().handleException(nullptr, std::make_exception_ptr(Exception("while installed")));
    // The handler takes the event over and does not pass the exception on to the one it replaced.
    EXPECT_TRUE(previous.empty());
    EXPECT_EQ(m_factory.shownDialogs().size(), 1U);

    RemoveExceptionHandler();
    EXPECT_FALSE(ExceptionHandlerInstalled());
    applicationObject().handleException(nullptr, std::make_exception_ptr(Exception("after removal")));
    EXPECT_EQ(previous, std::vector<std::string> { "after removal" });
    // Still one dialog, so the second exception went to the previous event alone.
    EXPECT_EQ(m_factory.shownDialogs().size(), 1U);
}

TEST_F(ErrorReportTest, RemovingTheHandlerRestoresAnEmptyEventAsEmpty)
{
    InstallExceptionHandler();
    EXPECT_TRUE(applicationObject().onException());
    RemoveExceptionHandler();
    EXPECT_FALSE(applicationObject().onException());
}

TEST_F(ErrorReportTest, InstallingTwiceKeepsTheFirstPreviousEvent)
{
    int previousCalls = 0;
    applicationObject().setOnException([&](const void*, const std::exception&) { ++previousCalls; });
    InstallExceptionHandler();
    // The second call must not save the handler's own event as the previous one. If it did,
    // removal would put the handler back and the exception below would open a dialog.
    InstallExceptionHandler();
    RemoveExceptionHandler();
    // A second removal must change nothing either; the event restored by the first one has to
    // survive it.
    RemoveExceptionHandler();

    applicationObject().handleException(nullptr, std::make_exception_ptr(Exception("x")));
    EXPECT_EQ(previousCalls, 1);
    EXPECT_EQ(m_factory.dialogsCreated(), 0);
}

// Notes, as each dialog is built, whether the memory reserve was held then.
class ReserveWatchingFactory final : public DialogFactory {
public:
    explicit ReserveWatchingFactory(DialogFactory& inner)
        : m_inner(inner)
    {
    }
    std::unique_ptr<MessageForm> createMessageDialog(
        const std::string& text, MsgDlgType type, MsgDlgButtons buttons) override
    {
        // Noted before the inner factory starts, so the value is the state in which the dialog is
        // built.
        reserveKept.push_back(MemoryReserveKept());
        return m_inner.createMessageDialog(text, type, buttons);
    }
    std::vector<bool> reserveKept;

private:
    // Held by reference, so the wrapped factory has to outlive this one.
    DialogFactory& m_inner;
};

TEST_F(ErrorReportTest, TheMemoryReserveIsHeldWhileTheHandlerIsInstalled)
{
    EXPECT_FALSE(MemoryReserveKept());
    InstallExceptionHandler();
    EXPECT_TRUE(MemoryReserveKept());
    RemoveExceptionHandler();
    EXPECT_FALSE(MemoryReserveKept());
}

TEST_F(ErrorReportTest, AnOutOfMemoryReportIsBuiltWithTheReserveReleasedAndTakesItBackAfter)
{
    // Wraps the fixture's factory instead of replacing it, so that the dialogs are still recorded
    // in m_factory.
    ReserveWatchingFactory factory(m_factory);
    installDialogFactory(&factory);
    InstallExceptionHandler();

    applicationObject().handleException(nullptr, std::make_exception_ptr(std::bad_alloc()));
    applicationObject().handleException(nullptr, std::make_exception_ptr(EOutOfMemory()));
    applicationObject().handleException(nullptr, std::make_exception_ptr(Exception("Not memory")));

    // Only the reports of running out of memory may spend the reserve, and
    // each takes it back for the next.
    EXPECT_EQ(factory.reserveKept, (std::vector<bool> { false, false, true }));
    EXPECT_TRUE(MemoryReserveKept());
    // Three dialogs for three exceptions: none of the reports had to fall back to the system box.
    ASSERT_EQ(m_factory.shownDialogs().size(), 3U);
    EXPECT_EQ(m_factory.shownDialogs()[0].control("Message")->caption, "Out of memory.");
}

} // namespace
} // namespace kelvaro
