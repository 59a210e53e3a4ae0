/*
 * Checks how the application object routes an exception: to an installed event if there is one,
 * otherwise to the system message box. The fixture supplies a headless box, so a test can tell the
 * two routes apart by looking at m_reported and at m_box.shown(). The application object outlives
 * a single test, which is why the fixture's teardown clears the event, title and help handler.
 * Tests that need the event install a recorder first; the others start without one and read the
 * box.
 */
#include "DialogFixture.h"

#include "services/Exceptions.h"

#include <stdexcept>

namespace kelvaro {
namespace {

struct Reported {
    const void* sender = nullptr;
    std::string message;
};

class ApplicationObjectTest : public testing::DialogFixture {
protected:
    void recordExceptions()
    {
        // The lambda captures this, so it may stay installed only while the fixture lives;
        // teardown removes it before m_reported is destroyed.
        applicationObject().setOnException([this](const void* sender, const std::exception& error) {
            m_reported.push_back({ sender, error.what() });
        });
    }
    std::vector<Reported> m_reported;
    // Only the address matters, as a recognisable sender; the value is never read.
    const int m_sender = 0;
};

TEST_F(ApplicationObjectTest, KeepsTitleAndHelpFile)
{
    applicationObject().setTitle("Kelvaro");
    applicationObject().setHelpFile("Kelvaro.HLP");
    EXPECT_EQ(applicationObject().title(), "Kelvaro");
    EXPECT_EQ(applicationObject().helpFile(), "Kelvaro.HLP");
    EXPECT_EQ(&applicationObject(), &applicationObject());
}

TEST_F(ApplicationObjectTest, HandsExceptionsToTheEventWithTheirSender)
{
    recordExceptions();
    applicationObject().handleException(&m_sender, std::make_exception_ptr(EInOutError("File not found")));
    // std::logic_error comes from the standard library, so the event is shown to receive any
    // std::exception and not just the project's own types.
    applicationObject().handleException(nullptr, std::make_exception_ptr(std::logic_error("plain")));

    ASSERT_EQ(m_reported.size(), 2U);
    EXPECT_EQ(m_reported[0].sender, &m_sender);
    EXPECT_EQ(m_reported[0].message, "File not found");
    EXPECT_EQ(m_reported[1].message, "plain");
    EXPECT_TRUE(m_box.shown().empty());
}

TEST_F(ApplicationObjectTest, LetsTheSilentAbortPass)
{
    recordExceptions();
    applicationObject().handleException(&m_sender, std::make_exception_ptr(EAbort("quiet")));
    // With the event gone, an ordinary exception would now reach the box, so the second EAbort
    // proves that this route is silent too.
    applicationObject().setOnException({});
    applicationObject().handleException(&m_sender, std::make_exception_ptr(EAbort("quiet")));

    EXPECT_TRUE(m_reported.empty());
    EXPECT_TRUE(m_box.shown().empty());
}

TEST_F(ApplicationObjectTest, ReportsAnExceptionOfAnyOtherTypeAsAnUnknownError)
{
    recordExceptions();
    // An int has no what(), so the event gets a substitute exception carrying a fixed text.
    applicationObject().handleException(&m_sender, std::make_exception_ptr(42));

    ASSERT_EQ(m_reported.size(), 1U);
    EXPECT_EQ(m_reported[0].message, "Unknown error");
}

TEST_F(ApplicationObjectTest, IgnoresAnEmptyExceptionPointer)
{
    recordExceptions();
    applicationObject().handleException(&m_sender, nullptr);
    EXPECT_TRUE(m_reported.empty());
}

TEST_F(ApplicationObjectTest, WithoutAnEventShowsTheDefaultReportInTheSystemBox)
{
    struct Case {
        std::string title;
        std::string message;
        std::string text;
        std::string caption;
    };
    // A full stop is added unless the message already ends with one, so an empty message becomes
    // "." and "Disk full" becomes "Disk full.". An empty title gives the caption "Error".
    const Case cases[] = {
        { "Kelvaro", "Disk full", "Disk full.", "Kelvaro" },
        { "Kelvaro", "Ends with a stop.", "Ends with a stop.", "Kelvaro" },
        { "", "No title", "No title.", "Error" },
        { "Kelvaro", "", ".", "Kelvaro" },
    };
    for (const Case& c : cases) {
        // The box collects what it shows; without clearing, the second pass would count two
        // entries.
        m_box.clear();
        applicationObject().setTitle(c.title);
        applicationObject().handleException(nullptr, std::make_exception_ptr(Exception(c.message)));
        ASSERT_EQ(m_box.shown().size(), 1U) << c.message;
        EXPECT_EQ(m_box.shown()[0].text, c.text);
        EXPECT_EQ(m_box.shown()[0].caption, c.caption);
        EXPECT_EQ(m_box.shown()[0].style & MessageBoxStyle::iconMask, MessageBoxStyle::iconHand);
    }
}

TEST_F(ApplicationObjectTest, AFailingEventEndsInTheDefaultReportAndNothingEscapes)
{
    applicationObject().setOnException(
        [](const void*, const std::exception&) { throw std::runtime_error("the report broke"); });

    EXPECT_NO_THROW(
        applicationObject().handleException(nullptr, std::make_exception_ptr(std::runtime_error("first"))));

    // One box appears, with the text of the exception thrown by the event; "first" is not shown.
    ASSERT_EQ(m_box.shown().size(), 1U);
    EXPECT_EQ(m_box.shown()[0].text, "the report broke.");
}

TEST_F(ApplicationObjectTest, AnEventMayReplaceItselfWhileItRuns)
{
    int calls = 0;
    applicationObject().setOnException([&](const void*, const std::exception&) {
        ++calls;
        // This empties the stored event while it is still being called, so handleException must
        // cope with the handler changing during the call.
        applicationObject().setOnException({});
    });
    applicationObject().handleException(nullptr, std::make_exception_ptr(std::runtime_error("once")));
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(applicationObject().onException());
}

TEST_F(ApplicationObjectTest, ShowHelpGoesToTheHelpHandlerAndIsQuietWithoutOne)
{
    applicationObject().showHelp(1000);
    EXPECT_EQ(m_helpOpened, std::vector<int> { 1000 });
    applicationObject().setHelpHandler({});
    EXPECT_NO_THROW(applicationObject().showHelp(1));
}

} // namespace
} // namespace kelvaro
