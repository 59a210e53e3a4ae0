/*
 * Checks the help pages written to disk: a copy of the help text and, for each context number, a
 * small page that leads to the matching anchor in it. Most tests write into a scratch folder
 * removed after each one and read the files back. The test of the removal at the end has to use
 * the real folder of the running process, so it cleans up by itself.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/win32/Win32HelpViewer.h"
#include "services/Exceptions.h"
#include "tests/support/ScratchDir.h"

#include <windows.h>

namespace kelvaro {
namespace {

std::string contentsOf(const std::filesystem::path& path)
{
    // Binary mode keeps line ends as they are on disk. A file that cannot be opened reads as an
    // empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class HelpPages : public testing::Test {
protected:
    ~HelpPages() override
    {
        // The overload with an error code does not throw, which a destructor must not do.
        std::error_code ignored;
        std::filesystem::remove_all(m_scratch, ignored);
    }
    std::filesystem::path m_scratch = support::makeScratchDir("kelvaro-help-pages-");
};

TEST_F(HelpPages, TheTopicPageLeadsToItsAnchorInTheCopyBesideIt)
{
    const std::string help = "<html><body><h1 id=\"context-4000\">Game</h1></body></html>";
    const std::filesystem::path folder = m_scratch / "Kelvaro help";
    // The help text has an anchor for 4000 alone; the pages for 1 and 1000 must still be written
    // and point to their own anchors.
    for (const int context : { 1, 4000, 1000 }) {
        const std::filesystem::path topic = writeHelpPages(folder, help, context);
        EXPECT_EQ(topic, folder / ("context-" + std::to_string(context) + ".html"));
        const std::string page = contentsOf(topic);
        const std::string target = "Kelvaro.html#context-" + std::to_string(context);
        // The closing quote is part of the search, so that context-1 is not found inside
        // context-1000.
        EXPECT_NE(page.find("url=" + target + "\""), std::string::npos) << page;
        EXPECT_NE(page.find("href=\"" + target + "\""), std::string::npos) << page;
        EXPECT_EQ(contentsOf(folder / "Kelvaro.html"), help);
    }
}

TEST_F(HelpPages, AnotherHelpReplacesTheCopy)
{
    const std::filesystem::path folder = m_scratch / "pages";
    writeHelpPages(folder, std::string(5000, 'x'), 1);
    // Much shorter than the first help, so a copy overwritten without being cut would keep a tail
    // of x.
    writeHelpPages(folder, "short", 1);
    EXPECT_EQ(contentsOf(folder / "Kelvaro.html"), "short");
}

TEST_F(HelpPages, AFolderThatCannotBeMadeIsNamed)
{
    const std::filesystem::path blocked = m_scratch / "taken";
    // The temporary stream closes at the end of this statement, leaving a plain file under which
    // no folder can be made.
    std::ofstream(blocked) << "a file where the folder should be";
    try {
        writeHelpPages(blocked / "pages", "help", 1);
        FAIL() << "no error";
    } catch (const Exception& failure) {
        EXPECT_NE(std::string(failure.what()).find("taken"), std::string::npos) << failure.what();
    }
}

TEST_F(HelpPages, TwoProcessesKeepTheirPagesApart)
{
    const std::filesystem::path first = helpFolderFor(m_scratch, 41);
    const std::filesystem::path second = helpFolderFor(m_scratch, 42);
    ASSERT_NE(first, second);
    EXPECT_EQ(first.parent_path(), m_scratch);
    writeHelpPages(first, "first help", 1);
    writeHelpPages(second, "second help", 1);
    EXPECT_EQ(contentsOf(first / "Kelvaro.html"), "first help");
    EXPECT_EQ(contentsOf(second / "Kelvaro.html"), "second help");
}

TEST(HelpPagesOfThisProcess, AreRemovedAtTheEndAndOnlyThey)
{
    const std::filesystem::path ours = helpFolderOfThisProcess();
    ASSERT_FALSE(ours.empty());
    EXPECT_EQ(ours, helpFolderFor(ours.parent_path(), ::GetCurrentProcessId()));
    // Any other id will do; this folder plays the part of a second process's pages.
    const std::filesystem::path other = helpFolderFor(ours.parent_path(), ::GetCurrentProcessId() + 4);
    writeHelpPages(ours, "help", 1000);
    writeHelpPages(other, "help", 1000);
    removeHelpPages();
    EXPECT_FALSE(std::filesystem::exists(ours));
    EXPECT_TRUE(std::filesystem::exists(other / "Kelvaro.html"));
    // removeHelpPages() leaves this folder alone, so the test deletes it.
    std::filesystem::remove_all(other);
}

TEST(HelpAnchor, IsTheContextsNumber)
{
    EXPECT_EQ(helpAnchorFor(1), "context-1");
    EXPECT_EQ(helpAnchorFor(5000), "context-5000");
}

} // namespace
} // namespace kelvaro
