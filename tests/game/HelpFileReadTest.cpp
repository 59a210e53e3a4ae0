// Reading the help file: only a regular file of a bounded size whose markup
// nests within bounds is taken; everything else is refused with its reason, at
// once, whatever stands under the name.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sys/stat.h>

#include "platform/help/HelpFile.h"
#include "tests/game/GameFixture.h"

namespace kelvaro {
namespace {

using testing_support::ScratchFolder;

// A relative name, so it is looked up in whatever folder is current; the tests make a
// ScratchFolder first for that reason.
constexpr const char* helpName = "Kelvaro.HLP";

std::string repeated(std::string_view piece, std::size_t times)
{
    std::string text;
    text.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i)
        text += piece;
    return text;
}

// The reason the file is refused for, or "" when it is read.
std::string refusal(const std::filesystem::path& name)
{
    // Only a refusal becomes text. Any other exception passes through and fails the test instead
    // of looking like a reason.
    try {
        HelpFile::read(name);
        return "";
    } catch (const EHelpFileRefused& refused) {
        return refused.message();
    }
}

std::string markupRefusal(std::string_view html)
{
    try {
        HelpFile::checkMarkup(html);
        return "";
    } catch (const EHelpFileRefused& refused) {
        return refused.message();
    }
}

struct FileCase {
    const char* name;
    // Puts something under the name in the folder.
    std::function<void(const ScratchFolder&)> make;
    // The reason, with "@" for the absolute path of the file and "#" for the folder's.
    std::string reason;
};

// GoogleTest finds this by the argument's type and prints the case name in failures, not the raw
// bytes of the struct.
void PrintTo(const FileCase& c, std::ostream* os)
{
    *os << c.name;
}

// Must stand above fileCases: strings at this level are initialised in the order they are written,
// and the table copies this one.
const std::string tooLarge = "it is larger than 32 KB, the most a help file may hold";

// Adds whole sentences of 56 bytes until the size is reached, so the result may run a little over.
// Asked for 30 KB, 30720 bytes, it gives 3 + 549 * 56 = 30747, still below the limit of 32768.
std::string prose(std::size_t bytes)
{
    std::string text = "<p>";
    while (text.size() < bytes)
        text += "The dragon sits in its cage and the wizard keeps watch. ";
    return text;
}

class HelpFileRead : public testing::TestWithParam<FileCase> { };

TEST_P(HelpFileRead, OpensOrRefusesWithItsReason)
{
    const FileCase& c = GetParam();
    // Has to exist before the case's file is made and read, since its constructor changes the
    // current folder.
    const ScratchFolder folder;
    c.make(folder);
    std::string expected = c.reason;
    const std::string path = (folder.path() / helpName).string();
    // The scratch path is known only at run time, so the table writes placeholders that are filled
    // in here.
    for (std::size_t at = expected.find('@'); at != std::string::npos; at = expected.find('@'))
        expected.replace(at, 1, path);
    for (std::size_t at = expected.find('#'); at != std::string::npos; at = expected.find('#'))
        expected.replace(at, 1, folder.path().string());
    EXPECT_EQ(refusal(helpName), expected);
}

// Each row isolates one cause of refusal or its nearest accepted neighbour, such as exactly
// maxBytes against one byte more. The last row stays small on purpose: 300 pieces of 15 bytes are
// 4500 bytes, so the size limit cannot answer before the nesting check does.
const FileCase fileCases[] = {
    { "aSmallHtmlFileIsRead",
        [](const ScratchFolder& f) { f.write(helpName, "<h1 id=\"context-1\">Hi</h1>"); }, "" },
    { "anEmptyFileIsRead", [](const ScratchFolder& f) { f.write(helpName, ""); }, "" },
    { "noSuchFileSaysWhereItWasLookedFor", [](const ScratchFolder&) {}, "there is no such file in #" },
    { "aFolderIsAFolderNotNoSuchFile",
        [](const ScratchFolder& f) { std::filesystem::create_directory(f.path() / helpName); },
        "@ is a folder, not a file" },
    { "aNamedPipeIsRefusedWithoutWaitingForAWriter",
        [](const ScratchFolder& f) { ASSERT_EQ(::mkfifo((f.path() / helpName).c_str(), 0600), 0); },
        "@ is a named pipe, not a file" },
    { "aLinkToDevZeroIsRefusedWithoutReadingIt",
        [](const ScratchFolder& f) { std::filesystem::create_symlink("/dev/zero", f.path() / helpName); },
        "@ is a device, not a file" },
    { "aLinkToARegularFileIsRead",
        [](const ScratchFolder& f) {
            f.write("real.html", "<p>Help</p>");
            std::filesystem::create_symlink(f.path() / "real.html", f.path() / helpName);
        },
        "" },
    { "aBrokenLinkIsNoSuchFile",
        [](const ScratchFolder& f) {
            // The link itself exists but its target is never created, so the answer must come from
            // following the link.
            std::filesystem::create_symlink(f.path() / "gone", f.path() / helpName);
        },
        "there is no such file in #" },
    { "aLinkToItselfSaysWhatTheSystemSays",
        [](const ScratchFolder& f) { std::filesystem::create_symlink(helpName, f.path() / helpName); },
        "too many levels of symbolic links" },
    { "aFileOfExactly32KbIsRead",
        [](const ScratchFolder& f) { f.write(helpName, std::string(HelpFile::maxBytes, 'a')); }, "" },
    { "oneByteMoreIsTooLarge",
        [](const ScratchFolder& f) { f.write(helpName, std::string(HelpFile::maxBytes + 1, 'a')); },
        tooLarge },
    { "aTwoMegabyteOneWordFileIsTooLarge",
        [](const ScratchFolder& f) { f.write(helpName, std::string(2 * 1024 * 1024, 'x')); }, tooLarge },
    { "sevenMegabytesOfProseAreTooLarge",
        [](const ScratchFolder& f) { f.write(helpName, prose(7 * 1024 * 1024)); }, tooLarge },
    { "proseWithinTheLimitIsRead", [](const ScratchFolder& f) { f.write(helpName, prose(30 * 1024)); }, "" },
    { "aSmallFileNestedTooDeepIsRefused",
        [](const ScratchFolder& f) { f.write(helpName, repeated("<table><tr><td>", 300)); },
        "its tables stand more than 3 deep inside one another" },
};

// The case name becomes part of the test name, so it must be unique in the table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, HelpFileRead, testing::ValuesIn(fileCases),
    [](const testing::TestParamInfo<FileCase>& info) { return std::string(info.param.name); });

TEST(HelpFile, AFileThatCannotBeReadSaysWhy)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads a file whatever its permissions";
    const ScratchFolder folder;
    folder.write(helpName, "<p>Help</p>");
    // Cleanup still works, because deleting a file needs rights on its folder, not on the file.
    std::filesystem::permissions(folder.path() / helpName, std::filesystem::perms::none);
    EXPECT_EQ(refusal(helpName), "permission denied");
}

TEST(HelpFile, ReadGivesTheFileAsItStands)
{
    const ScratchFolder folder;
    // The CR LF, the two-byte UTF-8 letter and the entity would each show up if reading converted
    // line ends, encoding or markup.
    const std::string html = "<h1 id=\"context-1\">Kelvaro</h1>\r\n<p>caf\xC3\xA9 &amp; more</p>\n";
    folder.write(helpName, html);
    EXPECT_EQ(HelpFile::read(helpName), html);
}

TEST(HelpFile, TheProgramsOwnHelpFileIsTaken)
{
    std::ifstream in(KELVARO_HELP_FILE, std::ios::binary);
    const std::string text { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
    // A wrong path would also leave the text empty, so this stops the test before the comparisons
    // mean nothing.
    ASSERT_FALSE(text.empty());
    EXPECT_LE(text.size(), HelpFile::maxBytes);
    EXPECT_EQ(HelpFile::read(KELVARO_HELP_FILE), text);
}

struct MarkupCase {
    const char* name;
    std::string html;
    std::string reason;
};

void PrintTo(const MarkupCase& c, std::ostream* os)
{
    *os << c.name;
}

// Depth counts elements still open, not pieces: 17 times b and i opens 34, past the limit of 32.
// An end tag closes its element with all opened inside it, while one that matches nothing open
// leaves the depth as it was.
const std::string tooDeep = "its elements stand more than 32 deep inside one another";
// Four nested tables open only 12 elements, so this limit answers before the depth limit does. In
// the closed-table case each repeat leaves one table open, and the third repeat reaches a fourth
// level.
const std::string tablesTooDeep = "its tables stand more than 3 deep inside one another";
// Counts start tags, closed or not: one ul with 1999 items makes exactly 2000 and passes, one with
// 2000 items makes 2001. The long accepted cases stay within it too, for instance 500 times div,
// b, i and span.
const std::string tooMany = "it holds more than 2000 elements";

class HelpMarkup : public testing::TestWithParam<MarkupCase> { };

TEST_P(HelpMarkup, NestsWithinTheLimitsOrIsRefused)
{
    EXPECT_EQ(markupRefusal(GetParam().html), GetParam().reason);
}

// The quote cases fix where a tag ends. A quote after an equals sign, blanks allowed, or at the
// start of a word hides a closing bracket; one inside an unquoted value or in an end tag does not.
// A hidden stretch is recognised by its result: the 40 tables behind an unended quote bring no
// refusal.
const MarkupCase markupCases[] = {
    { "thirtyTwoNestedElementsAreTaken", repeated("<div>", 32), "" },
    { "thirtyThreeAreRefused", repeated("<div>", 33), tooDeep },
    { "inlineElementsCountToo", repeated("<b><i>", 17), tooDeep },
    { "nestedListsCount", repeated("<ul><li>", 33), tooDeep },
    { "closedElementsDoNotAddUp", repeated("<div><b>x</b></div>", 1000), "" },
    { "endTagsAreMatchedWhateverTheirCase", repeated("<DIV>x</div>", 1000), "" },
    { "anEndTagClosesTheElementsOpenedInsideItsElement", repeated("<div><b><i><span>x</div>", 500), "" },
    { "anEndTagOfNothingOpenClosesNothing", repeated("<div></x>", 33), tooDeep },
    { "threeNestedTablesAreTaken", repeated("<table><tr><td>", 3) + repeated("</td></tr></table>", 3), "" },
    { "fourAreRefused", repeated("<table><tr><td>", 4), tablesTooDeep },
    { "aClosedTableNoLongerCounts", repeated("<table><tr><td><table><tr><td>x</td></tr></table>", 3),
        tablesTooDeep },
    { "tablesSideBySideDoNotNest", repeated("<table><tr><td>x</td></tr></table>", 500), "" },
    { "twoThousandElementsAreTaken", "<ul>" + repeated("<li>x</li>", 1999) + "</ul>", "" },
    { "oneMoreIsRefused", "<ul>" + repeated("<li>x", 2000) + "</ul>", tooMany },
    { "endTagsAndCommentsAreNoElements", "<p>" + repeated("</p><!-- <b> -->", 5000), "" },
    { "unclosedParagraphsItemsAndCellsDoNotNest",
        "<ul>" + repeated("<li><p>x", 400) + "</ul><table>" + repeated("<tr><td>a<td>b<th>c", 250)
            + "</table>",
        "" },
    { "emptyElementsDoNotNest", repeated("<br><img src=\"a.png\"><hr><meta charset=\"utf-8\">", 200), "" },
    { "selfClosedElementsDoNotNest", repeated("<div/><span />", 900), "" },
    { "tagsInsideACommentAreNoTags", "<!--" + repeated("<div>", 100) + "-->", "" },
    { "anUnendedCommentHidesTheRest", "<!--" + repeated("<div>", 100), "" },
    { "aGreaterThanInAQuotedValueDoesNotEndTheTag",
        repeated("<a title='>' href=\"#x\">", 20) + repeated("<b title=\">\">", 20),
        "its elements stand more "
        "than 32 deep inside one "
        "another" },
    { "twoHundredPicturesAreTaken", repeated("<img src=\"a.png\">", 200) + repeated("</img>", 300), "" },
    { "moreAreRefused", repeated("<IMG src=\"a.png\"/>", 201), "it shows more than 200 pictures" },
    { "aDoctypeAndALoneLessThanAreNoElements", "<!DOCTYPE html>" + repeated("a < b <3 <", 100), "" },
    // A quote that follows no '=' opens no value, as the toolkit reads a tag:
    // nothing behind it is hidden from the check.
    { "aQuoteInsideAnUnquotedValueHidesNoTables",
        "<p title=a\">" + repeated("<table><tr><td>", 20) + "<p title=b\">", tablesTooDeep },
    { "aQuotedWordInPlaceOfAnAttributeEndsAtItsQuote", "<b \"x\" >" + repeated("<table><tr><td>", 4),
        tablesTooDeep },
    { "aQuoteThatStartsAWordAndNeverEndsHidesTheRest", "<b \">" + repeated("<table><tr><td>", 40), "" },
    { "aQuoteInAnEndTagHidesNoTables", "</p \">" + repeated("<table><tr><td>", 4) + "</p \">",
        tablesTooDeep },
    { "aQuoteAfterEqualsAndBlanksStillOpensAValue",
        repeated("<a title = '>' href= \"#x\">", 20) + repeated("<b>", 13), tooDeep },
};

INSTANTIATE_TEST_SUITE_P(Cases, HelpMarkup, testing::ValuesIn(markupCases),
    [](const testing::TestParamInfo<MarkupCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace kelvaro
