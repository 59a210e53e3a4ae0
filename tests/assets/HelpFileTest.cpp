// The help file beside the program: the places the menu's help contexts open.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace kelvaro {
namespace {

// Binary mode keeps the line ends as they are stored. A file that cannot be opened gives an empty
// string rather than an error.
std::string helpText()
{
    std::ifstream in(KELVARO_HELP_FILE, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

TEST(HelpFile, MarksEveryHelpContextOfTheMenuExactlyOnce)
{
    const std::string text = helpText();
    ASSERT_FALSE(text.empty()) << KELVARO_HELP_FILE;
    for (const char* anchor :
        { "id=\"context-1\"", "id=\"context-1000\"", "id=\"context-4000\"", "id=\"context-5000\"" }) {
        // The closing quote in each anchor keeps context-1 from matching context-1000. The second
        // search starts one past the first hit, so it can find only another occurrence; for a
        // missing anchor, npos + 1 wraps to 0 and just the first check fails.
        const auto first = text.find(anchor);
        EXPECT_NE(first, std::string::npos) << anchor;
        EXPECT_EQ(text.find(anchor, first + 1), std::string::npos) << anchor << " twice";
    }
}

TEST(HelpFile, EveryInternalLinkLeadsToAnAnchor)
{
    const std::string text = helpText();
    std::size_t at = 0;
    int links = 0;
    while ((at = text.find("href=\"#", at)) != std::string::npos) {
        // Skips the 7 characters of the search text, so that at stands on the first character of
        // the target, which runs up to the closing quote.
        at += 7;
        const auto end = text.find('"', at);
        ASSERT_NE(end, std::string::npos);
        const std::string target = text.substr(at, end - at);
        EXPECT_NE(text.find("id=\"" + target + "\""), std::string::npos) << target;
        ++links;
    }
    // A file without internal links would otherwise pass with nothing checked.
    EXPECT_GT(links, 0);
}

TEST(HelpFile, DescribesTheWordFileAndTheMenu)
{
    const std::string text = helpText();
    for (const char* phrase : { "wlist.txt", "CR LF", "UTF-8", "Windows-1252", "New Game", "F2", "F1",
             "Help Topics", "Sound", "Exit", "About Kelvaro" })
        EXPECT_NE(text.find(phrase), std::string::npos) << phrase;
}

TEST(HelpFile, TellsWhatAScreenReaderUserHears)
{
    const std::string text = helpText();
    // "3 of 10 wrong" has no closing quote here, so the announcement may continue after it.
    for (const char* phrase : { "screen reader", "\"not tried\"", "\"in the word\"", "\"not in the word\"",
             "\"unavailable\"", "Magic Word, 7 letters:", "\"3 of 10 wrong", "\"The dragon has escaped\"",
             "\"The wand has burnt away\"", "\"The dragon has turned into a rat\"" })
        EXPECT_NE(text.find(phrase), std::string::npos) << phrase;
}

} // namespace
} // namespace kelvaro
