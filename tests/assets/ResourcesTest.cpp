// The resources packed into the program: found by name and type, with the
// contents of the committed files.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "resources/Resources.h"

#if defined(__linux__)
#include <fcntl.h>
#include <unistd.h>
#endif

namespace kelvaro {
namespace {

// Checks the embedded resources from both sides: the module's find, load, lock and free calls, and
// the bytes they give compared with the asset files read from disk. Handles pass from findResource
// to loadResource to lockResource, with 0 standing for failure at the first two steps, while
// resourceBytes goes from name and type straight to the contents. The word list tests share
// wordLines, which splits at line feeds alone, so a carriage return would stay in its word. The
// tests use one programModule, so pages touched by one test can still be in memory for the next.
std::vector<std::string> wordLines()
{
    auto bytes = resourceBytes("WORDS", "TEXT");
    std::vector<std::string> lines;
    std::string line;
    for (auto b : bytes) {
        if (b == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line.push_back(static_cast<char>(b));
        }
    }
    // Text after the last line feed is reported here but not returned: "a\nb" would give just "a".
    EXPECT_TRUE(line.empty()) << "the word list must end with a line break";
    return lines;
}

// First in this file, so that in the page's module it runs before any test
// has locked a picture whole: then only the headers' stream is unpacked, and
// the headers must read as the file's own from its first byte to its pixels.
TEST(ProgramModule, APicturesHeadersLockedAloneReadAsItsFileUpToThePixels)
{
    namespace fs = std::filesystem;
    const auto& module = programModule();
    int pictures = 0;
    for (const auto& entry : fs::directory_iterator(fs::path(KELVARO_ASSETS_DIR) / "pictures")) {
        if (entry.path().extension() != ".bmp")
            continue;
        SCOPED_TRACE(entry.path().string());
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<std::uint8_t> file(
            (std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The pixel offset is read from bytes 10 to 13, so a shorter file must stop the test
        // before the indexing.
        ASSERT_GE(file.size(), 14u);
        // The offset is stored low byte first: 0x36, 0x04, 0, 0 gives 54 + 4 * 256 = 1078. The top
        // byte is widened before its shift, since 0x80 or more shifted by 24 would not fit a
        // 32-bit int.
        const std::size_t pixelsAt
            = file[10] | (file[11] << 8) | (file[12] << 16) | (std::size_t { file[13] } << 24);
        ASSERT_LE(pixelsAt, file.size());
        const auto loaded = module.loadResource(module.findResource(entry.path().stem().string(), "BITMAP"));
        const auto headers = module.lockResourceHeaders(loaded);
        // The locked range has the whole file's size even though only the part before the pixels
        // is compared. Equal sizes also keep that comparison inside the range.
        ASSERT_EQ(headers.size(), file.size());
        EXPECT_TRUE(
            std::equal(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(pixelsAt), headers.begin()));
        ++pictures;
    }
    // An empty folder would otherwise pass without a single comparison. The number has to follow
    // the .bmp files in the folder.
    EXPECT_EQ(pictures, 18);
}

TEST(ProgramModule, EveryEmbeddedResourceIsFoundByItsNameAndType)
{
    ASSERT_GT(embeddedResourceCount(), 0u);
    const auto& module = programModule();
    for (std::size_t i = 0; i < embeddedResourceCount(); ++i) {
        auto name = embeddedResourceName(i);
        auto type = embeddedResourceType(i);
        SCOPED_TRACE(std::string(name) + " " + std::string(type));
        auto found = module.findResource(name, type);
        ASSERT_NE(found, 0u);
        auto loaded = module.loadResource(found);
        ASSERT_NE(loaded, 0u);
        auto bytes = module.lockResource(loaded);
        EXPECT_FALSE(bytes.empty());
        // The way back: the address of the first byte must lead to the name the resource was found
        // by.
        EXPECT_EQ(module.nameAt(bytes.data()), name);
        module.freeResource(loaded);
    }
}

TEST(ProgramModule, TheExpectedResourcesAreEmbedded)
{
    const std::vector<std::pair<std::string, std::string>> expected = {
        { "WORDS", "TEXT" },
    };
    for (const auto& [name, type] : expected)
        EXPECT_FALSE(resourceBytes(name, type).empty()) << name << " " << type;
}

// Every asset file of the source tree is embedded under its stem and type with
// exactly its bytes, and nothing else is embedded.
TEST(ProgramModule, EmbedsEveryAssetFileWithExactlyItsBytes)
{
    namespace fs = std::filesystem;
    const fs::path folder = KELVARO_ASSETS_DIR;
    std::vector<std::tuple<fs::path, std::string, std::string>> files;
    const std::pair<const char*, const char*> kinds[] = { { "pictures", "BITMAP" }, { "sounds", "WAVE" } };
    for (const auto& [sub, type] : kinds) {
        if (!fs::is_directory(folder / sub))
            continue;
        // The type is made a std::string because comparing two char pointers would compare
        // addresses, not text.
        for (const auto& entry : fs::directory_iterator(folder / sub))
            if (entry.path().extension() == (std::string(type) == "WAVE" ? ".wav" : ".bmp"))
                files.emplace_back(entry.path(), entry.path().stem().string(), type);
    }
    if (fs::exists(folder / "MAINICON.ico"))
        files.emplace_back(folder / "MAINICON.ico", "MAINICON", "ICON");
    files.emplace_back(folder / "words.txt", "WORDS", "TEXT");

    // Together with the loop below this rules out extra resources: each file has its own name and
    // type, so equal counts leave no room for another entry.
    EXPECT_EQ(files.size(), embeddedResourceCount());
    for (const auto& [path, name, type] : files) {
        SCOPED_TRACE(path.string());
        std::ifstream in(path, std::ios::binary);
        const std::vector<std::uint8_t> expected(
            (std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const auto bytes = resourceBytes(name, type);
        // Must stop on a difference, as the comparison below walks the expected bytes for the
        // length of the embedded ones.
        ASSERT_EQ(bytes.size(), expected.size());
        EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), expected.begin()));
    }
}

TEST(ProgramModule, NamesAndTypesMustMatchExactly)
{
    const auto& module = programModule();
    EXPECT_EQ(module.findResource("WORDS", "WAVE"), 0u);
    // Case counts, and the next line shows that a mere beginning of a name does not match either.
    EXPECT_EQ(module.findResource("words", "TEXT"), 0u);
    EXPECT_EQ(module.findResource("WORD", "TEXT"), 0u);
    EXPECT_EQ(module.findResource("", "TEXT"), 0u);
    EXPECT_TRUE(resourceBytes("NOSUCH", "WAVE").empty());
}

TEST(ProgramModule, HandlesOfTheWrongKindAreRefused)
{
    const auto& module = programModule();
    auto found = module.findResource("WORDS", "TEXT");
    ASSERT_NE(found, 0u);
    EXPECT_TRUE(module.lockResource(found).empty()) << "a found handle is not a loaded one";
    EXPECT_TRUE(module.lockResource(0).empty());
    EXPECT_EQ(module.loadResource(0), 0u);
    EXPECT_EQ(module.loadResource(embeddedResourceCount() + 1), 0u);
    EXPECT_EQ(module.nameAt(nullptr), "");
}

#if defined(__linux__)
// Whether the page holding the address is mapped into this process, from the
// "present" bit of its entry in /proc/self/pagemap.
bool pagePresent(const std::uint8_t* address)
{
    const int file = ::open("/proc/self/pagemap", O_RDONLY | O_CLOEXEC);
    EXPECT_GE(file, 0);
    std::uint64_t entry = 0;
    // The table has one 8-byte entry per virtual page, so with 4096-byte pages address 0x7000 is
    // page 7, read at offset 56.
    const auto page
        = reinterpret_cast<std::uintptr_t>(address) / static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    EXPECT_EQ(::pread(file, &entry, sizeof entry, static_cast<off_t>(page * sizeof entry)),
        static_cast<ssize_t>(sizeof entry));
    ::close(file);
    return (entry >> 63) != 0;
}
#endif

TEST(ProgramModule, ASetAsideResourceLeavesTheProcessAndReadsTheSameAfter)
{
    const auto& module = programModule();
    const ResourceHandle loaded = module.loadResource(module.findResource("imgWizard2", "BITMAP"));
    const auto bytes = module.lockResource(loaded);
    // Large enough that the middle lies on a different page from either end.
    ASSERT_GT(bytes.size(), 256U * 1024);
    // A copy of its own, taken while the contents are known, to compare with after the pages have
    // gone.
    const std::vector<std::uint8_t> before(bytes.begin(), bytes.end());
    [[maybe_unused]] const std::size_t middle = bytes.size() / 2;
#if defined(__linux__)
    // Shows the page was there beforehand, so that its absence later can be put down to setAside.
    ASSERT_TRUE(pagePresent(bytes.data() + middle));
#endif
    module.setAside(loaded);
#if defined(__linux__)
    // Every page of the picture has gone, the first and last included.
    EXPECT_FALSE(pagePresent(bytes.data()));
    EXPECT_FALSE(pagePresent(bytes.data() + middle));
    EXPECT_FALSE(pagePresent(bytes.data() + bytes.size() - 1));
#endif
    // The address must not change, so that a range locked earlier can still be read.
    EXPECT_EQ(module.lockResource(loaded).data(), bytes.data());
    // Reading brings the pages back, so this has to come after the checks that they are absent.
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), before.begin(), before.end()));
#if defined(__linux__)
    EXPECT_TRUE(pagePresent(bytes.data() + middle));
#endif
    module.freeResource(loaded);
}

TEST(WordList, HoldsTheBuiltInEntriesInOrder)
{
    auto lines = wordLines();
    // Must stop on a difference, because the positions below index up to lines[143].
    ASSERT_EQ(lines.size(), 144u);
    // Ten entries repeat an earlier one, such as "party" at 31 and 32, so the duplicates must be
    // kept.
    EXPECT_EQ(std::set<std::string>(lines.begin(), lines.end()).size(), 134u);
    const std::vector<std::pair<std::size_t, std::string>> spots = {
        { 1, "front" },
        { 12, "pound" },
        { 31, "party" },
        { 32, "party" },
        { 34, "shorts" },
        { 60, "pound" },
        { 67, "Sunday" },
        { 93, "library" },
        { 99, "Monday" },
        { 106, "straight" },
        { 125, "largest" },
        { 128, "largest" },
        { 139, "Tuesday" },
        { 144, "computer" },
    };
    for (const auto& [position, word] : spots)
        EXPECT_EQ(lines[position - 1], word) << "entry " << position;
}

// The letter check is what catches a carriage return: "front\r" has 6 characters and would pass
// both length limits. A blank line fails the lower limit.
TEST(WordList, EntriesAreLettersOnlyWithPlainLineFeeds)
{
    for (const auto& word : wordLines()) {
        EXPECT_GE(word.size(), 5u) << word;
        EXPECT_LE(word.size(), 8u) << word;
        for (char c : word)
            EXPECT_TRUE((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) << word;
    }
}

} // namespace
} // namespace kelvaro
