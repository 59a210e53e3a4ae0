// The report of an error that leaves the main block: the box's caption and
// text, the class names it gives, and the exit code.

#include "platform/qt/ApplicationErrorReport.h"
#include "services/Environment.h"
#include "services/Exceptions.h"
#include "services/SystemMessageBox.h"

#include <gtest/gtest.h>
#include <new>
#include <string>
#include <vector>

using namespace kelvaro;

namespace {

struct Shown {
    std::string text;
    std::string caption;
    std::uint32_t style;
};

// Stands in for the system's message box: it notes each call and answers OK at once, so no test
// waits for a user.
class RecordingBox final : public SystemMessageBox {
public:
    std::vector<Shown> shown;
    int show(const std::string& text, const std::string& caption, std::uint32_t style) override
    {
        shown.push_back({ text, caption, style });
        return MessageBoxAnswer::ok;
    }
};

class MainBlockFailure : public testing::Test {
protected:
    // The box is installed by address, so TearDown has to take it out before the fixture and its
    // member are destroyed. Each test gets a new fixture and starts with an empty record.
    void SetUp() override { installSystemMessageBox(&m_box); }
    void TearDown() override { installSystemMessageBox(nullptr); }
    RecordingBox m_box;
};

// The name is asked for inside the handler, since an exception is current only there. If nothing
// is thrown the result is empty, which matches no expected name.
template <typename Raise> std::string classNameOf(Raise raise)
{
    try {
        raise();
    } catch (...) {
        return currentExceptionClassName();
    }
    return {};
}

std::string programName()
{
    // Keeps what follows the last slash. Without a slash, npos + 1 wraps to 0 and the whole path
    // is kept.
    const std::string path = ProgramPath();
    return path.substr(path.find_last_of('/') + 1);
}

} // namespace

TEST(ApplicationErrorText, NamesClassModuleAddressAndMessageOnTwoLines)
{
    // The address is padded to eight upper-case hexadecimal digits, so 0x1B1A1 becomes 0001B1A1.
    EXPECT_EQ(applicationErrorText("EOutOfMemory", "kelvaro", 0x1B1A1, "Out of memory."),
        "Exception EOutOfMemory in module kelvaro at 0001B1A1.\nOut of memory.");
}

TEST(ApplicationErrorText, ClassNamesDropOnlyTheProgramsOwnNamespace)
{
    EXPECT_EQ(classNameOf([] { throw EOutOfMemory(); }), "EOutOfMemory");
    EXPECT_EQ(classNameOf([] { throw ERangeError("Range check error"); }), "ERangeError");
    EXPECT_EQ(classNameOf([] { throw std::bad_alloc(); }), "std::bad_alloc");
    EXPECT_EQ(classNameOf([] { throw 7; }), "int");
}

TEST_F(MainBlockFailure, ErrorLeavingTheMainBlockIsShownInTheBoxAndEndsWithCode1)
{
    const int result
        = runMainBlockReportingErrors([]() -> int { throw ERangeError("Range check error", 0x40A1B4); });
    EXPECT_EQ(result, applicationErrorExitCode);
    EXPECT_EQ(applicationErrorExitCode, 1);
    ASSERT_EQ(m_box.shown.size(), 1U);
    EXPECT_EQ(m_box.shown[0].caption, "Application Error");
    // The error's own address appears twice: once in the report's first line and once in the
    // error's message.
    EXPECT_EQ(m_box.shown[0].text,
        "Exception ERangeError in module " + programName() + " at 0040A1B4.\nRange check error at 0040A1B4.");
    // The mask picks out the icon bits, so other style flags may vary without failing this test.
    EXPECT_EQ(m_box.shown[0].style & MessageBoxStyle::iconMask, MessageBoxStyle::iconHand);
}

TEST_F(MainBlockFailure, ErrorWithoutAnAddressOfItsOwnGetsTheMainBlocksPlace)
{
    const int result = runMainBlockReportingErrors([]() -> int { throw std::bad_alloc(); });
    EXPECT_EQ(result, 1);
    ASSERT_EQ(m_box.shown.size(), 1U);
    const std::string& text = m_box.shown[0].text;
    const std::string head = "Exception std::bad_alloc in module " + programName() + " at ";
    // A search that may match only at position 0 is a prefix test; it must hold before the text is
    // cut at head.size().
    ASSERT_EQ(text.rfind(head, 0), 0U) << text;
    const std::string address = text.substr(head.size(), 8);
    // The address depends on the build, so only its form is checked: eight hexadecimal digits, not
    // all zero.
    EXPECT_EQ(address.find_first_not_of("0123456789ABCDEF"), std::string::npos) << text;
    EXPECT_NE(address, "00000000");
    EXPECT_EQ(text.substr(head.size() + 8, 2), ".\n") << text;
    EXPECT_EQ(text.back(), '.');
}

TEST_F(MainBlockFailure, ErrorOfNoKnownKindIsStillShown)
{
    // An int carries no message, so the report falls back to "Unknown error." but still names the
    // type.
    EXPECT_EQ(runMainBlockReportingErrors([]() -> int { throw 42; }), 1);
    ASSERT_EQ(m_box.shown.size(), 1U);
    EXPECT_NE(m_box.shown[0].text.find("Exception int in module"), std::string::npos);
    EXPECT_NE(m_box.shown[0].text.find("\nUnknown error."), std::string::npos);
}

TEST_F(MainBlockFailure, MainBlockThatReturnsShowsNothingAndKeepsItsResult)
{
    EXPECT_EQ(runMainBlockReportingErrors([] { return 0; }), 0);
    // A result other than 0 is passed through and is not taken for an error.
    EXPECT_EQ(runMainBlockReportingErrors([] { return 5; }), 5);
    EXPECT_TRUE(m_box.shown.empty());
}
