// Files held in memory, as a platform without a file system of its own (the
// page) hands them to the program: the word list and the help file are read
// from them, judged as the same files on disk are, and the disk is not read
// while they are installed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "game/WordList.h"
#include "platform/help/HelpFile.h"
#include "services/MemoryFiles.h"
#include "tests/support/ScratchDir.h"

namespace kelvaro {
namespace {

// Installs the files for the scope of a test.
class InstalledFiles {
public:
    explicit InstalledFiles(MemoryFiles& files) { installMemoryFiles(&files); }
    ~InstalledFiles() { installMemoryFiles(nullptr); }
    InstalledFiles(const InstalledFiles&) = delete;
    InstalledFiles& operator=(const InstalledFiles&) = delete;
};

const std::string folder = "https://example.org/kelvaro/";

MemoryFiles::File held(std::string bytes, std::uint64_t statedSize = 0, bool readable = true)
{
    return MemoryFiles::File { std::move(bytes), statedSize, readable };
}

std::vector<std::u32string> entriesOf(const WordList& list)
{
    std::vector<std::u32string> out;
    for (std::size_t i = 0; i < list.count(); ++i)
        out.push_back(list.entry(i));
    return out;
}

TEST(MemoryFiles, AFileIsFoundByItsExactNameAndAStatedSizeIsNeverBelowItsBytes)
{
    MemoryFiles files(folder);
    EXPECT_EQ(files.find("wlist.txt"), nullptr);
    files.hold("wlist.txt", held("zebra\n", 2));
    const MemoryFiles::File* file = files.find("wlist.txt");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->bytes, "zebra\n");
    EXPECT_EQ(file->statedSize, 6U);
    EXPECT_EQ(files.find("WLIST.TXT"), nullptr);
    EXPECT_EQ(files.find("wlist"), nullptr);
    EXPECT_EQ(files.folder(), folder);
}

TEST(MemoryFiles, TakingAFileLeavesTheOthersAndAnswersNoneTheSecondTime)
{
    MemoryFiles files(folder);
    files.hold("wlist.txt", held("one\n", 9));
    files.hold("Kelvaro.HLP", held("<p>Help"));
    const std::optional<MemoryFiles::File> taken = files.take("wlist.txt");
    ASSERT_TRUE(taken.has_value());
    EXPECT_EQ(taken->bytes, "one\n");
    EXPECT_EQ(taken->statedSize, 9U);
    EXPECT_EQ(files.find("wlist.txt"), nullptr);
    EXPECT_FALSE(files.take("wlist.txt").has_value());
    ASSERT_NE(files.find("Kelvaro.HLP"), nullptr);
    EXPECT_EQ(files.find("Kelvaro.HLP")->bytes, "<p>Help");
}

TEST(MemoryFiles, HoldingAgainReplacesTheFileAndAnswersWhereItsBytesStay)
{
    MemoryFiles files(folder);
    files.hold("wlist.txt", held("one\n"));
    MemoryFiles::File& file = files.hold("wlist.txt", held(std::string(4, '\0'), 0, false));
    // The platform writes the bytes where the answer says.
    file.bytes.replace(0, 4, "two\n");
    EXPECT_EQ(files.find("wlist.txt")->bytes, "two\n");
    EXPECT_FALSE(files.find("wlist.txt")->readable);
}

struct WordFileCase {
    const char* name;
    // What is held as wlist.txt; none for no file.
    std::optional<MemoryFiles::File> file;
    // The entries read, or the message of the error raised.
    std::vector<std::u32string> entries;
    std::string error;
};

void PrintTo(const WordFileCase& c, std::ostream* os)
{
    *os << c.name;
}

class HeldWordFile : public testing::TestWithParam<WordFileCase> { };

TEST_P(HeldWordFile, IsReadOrRefusedAsTheSameFileOnDiskAndThenLetGo)
{
    const WordFileCase& c = GetParam();
    MemoryFiles files(folder);
    if (c.file)
        files.hold("wlist.txt", *c.file);
    const InstalledFiles installed(files);
    WordList list = WordList::parse(std::vector<std::uint8_t> { 'f', 'r', 'o', 'n', 't' });
    std::string error;
    bool replaced = false;
    try {
        replaced = list.replaceFromFile("wlist.txt");
    } catch (const Exception& e) {
        error = e.message();
    }
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(replaced, c.file && c.error.empty());
    EXPECT_EQ(entriesOf(list), c.entries);
    // The list is read once: whatever came of the read, the held bytes are gone.
    EXPECT_EQ(files.find("wlist.txt"), nullptr);
}

const std::string tooLarge
    = "File wlist.txt is too large for a word list: the limit is 16 MiB (16777216 bytes)";

INSTANTIATE_TEST_SUITE_P(Cases, HeldWordFile,
    testing::Values(WordFileCase { "noFileKeepsTheBuiltInList", std::nullopt, { U"front" }, "" },
        WordFileCase { "aFileReplacesTheList", held("one\r\ntwo\nthree"), { U"one", U"two", U"three" }, "" },
        WordFileCase { "aUtf16FileIsDecoded", held(std::string("\xFF\xFEz\0e\0", 6)), { U"ze" }, "" },
        WordFileCase { "anEmptyFileGivesAnEmptyList", held(""), {}, "" },
        WordFileCase { "aFileThatCannotBeOpenedLeavesTheListEmpty", held("one\n", 0, false), {},
            "Cannot open file wlist.txt" },
        WordFileCase { "aStatedSizeOverTheLimitIsRefusedWithoutReadingIt",
            held("one\n", WordList::maxFileBytes + 1), {}, tooLarge },
        WordFileCase {
            "aStatedSizeAtTheLimitIsRead", held("one\n", WordList::maxFileBytes), { U"one" }, "" }),
    [](const testing::TestParamInfo<WordFileCase>& info) { return std::string(info.param.name); });

struct HelpCase {
    const char* name;
    std::optional<MemoryFiles::File> file;
    // The reason the file is refused for, or "" when it is read.
    std::string reason;
};

void PrintTo(const HelpCase& c, std::ostream* os)
{
    *os << c.name;
}

class HeldHelpFile : public testing::TestWithParam<HelpCase> { };

TEST_P(HeldHelpFile, IsReadOrRefusedWithItsReason)
{
    const HelpCase& c = GetParam();
    MemoryFiles files(folder);
    if (c.file)
        files.hold("Kelvaro.HLP", *c.file);
    const InstalledFiles installed(files);
    std::string text;
    std::string reason;
    try {
        text = HelpFile::read("Kelvaro.HLP");
    } catch (const EHelpFileRefused& refused) {
        reason = refused.message();
    }
    EXPECT_EQ(reason, c.reason);
    if (c.reason.empty()) {
        EXPECT_EQ(text, c.file->bytes);
        // The help file is read each time it is opened, so it stays held.
        EXPECT_EQ(HelpFile::read("Kelvaro.HLP"), c.file->bytes);
    }
}

const std::string helpTooLarge = "it is larger than 32 KB, the most a help file may hold";

INSTANTIATE_TEST_SUITE_P(Cases, HeldHelpFile,
    testing::Values(HelpCase { "aFileIsRead", held("<h1 id=\"context-1\">Help</h1>"), "" },
        HelpCase { "noFileSaysWhereItWasLookedFor", std::nullopt, "there is no such file in " + folder },
        HelpCase { "aFileThatCannotBeOpenedSaysSo", held("<p>Help", 0, false), "permission denied" },
        HelpCase { "aFileOfExactly32KbIsRead", held(std::string(HelpFile::maxBytes, 'a')), "" },
        HelpCase { "oneByteMoreIsTooLarge", held(std::string(HelpFile::maxBytes + 1, 'a')), helpTooLarge },
        HelpCase { "aStatedSizeOverTheLimitIsTooLarge", held("", HelpFile::maxBytes + 1), helpTooLarge },
        HelpCase { "itsMarkupIsChecked", held("<table><tr><td><table><tr><td><table><tr><td><table>"),
            "its tables stand more than 3 deep inside one another" }),
    [](const testing::TestParamInfo<HelpCase>& info) { return std::string(info.param.name); });

// The held files stand in for the disk, and only while they are installed.
TEST(MemoryFiles, WhileInstalledTheDiskIsNotReadAndAfterwardsItIs)
{
    const std::filesystem::path dir = support::makeScratchDir("kelvaro-memory-files-");
    std::ofstream(dir / "wlist.txt", std::ios::binary) << "disk\n";
    const std::string name = (dir / "wlist.txt").string();
    WordList list = WordList::parse(std::vector<std::uint8_t> { 'f', 'r', 'o', 'n', 't' });
    {
        MemoryFiles files(folder);
        const InstalledFiles installed(files);
        EXPECT_FALSE(list.replaceFromFile(name));
        EXPECT_EQ(entriesOf(list), std::vector<std::u32string> { U"front" });
        files.hold(name, held("memory\n"));
        EXPECT_TRUE(list.replaceFromFile(name));
        EXPECT_EQ(entriesOf(list), std::vector<std::u32string> { U"memory" });
    }
    EXPECT_TRUE(list.replaceFromFile(name));
    EXPECT_EQ(entriesOf(list), std::vector<std::u32string> { U"disk" });
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace kelvaro
