#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/Utf8.h"
#include "game/WordList.h"
#include "services/Random.h"
#include "tests/game/WordFileTest.h"
#include "tests/support/CountingAllocator.h"
#include "tests/support/FileHolder.h"
#include "tests/support/ScratchDir.h"

namespace kelvaro {
namespace {

using test::peakAllocation;

std::vector<std::uint8_t> bytesOf(std::string_view text)
{
    // Each char is converted modulo 256, so '\xE9' becomes 0xE9 even where char is signed. A NUL
    // survives only if the caller passes a std::string or a view with its length, as a plain
    // literal ends at the first one.
    return { text.begin(), text.end() };
}

std::vector<std::u32string> entriesOf(const WordList& list)
{
    std::vector<std::u32string> out;
    for (std::size_t i = 0; i < list.count(); ++i)
        out.push_back(list.entry(i));
    return out;
}

struct SplitCase {
    // Becomes part of the test's name, so it must be unique within its table and hold only letters
    // and digits.
    const char* name;
    std::string text;
    std::vector<std::u32string> entries;
};

class WordListSplitting : public testing::TestWithParam<SplitCase> { };

TEST_P(WordListSplitting, GivesOneEntryPerLineWithEveryKindOfLineBreak)
{
    const SplitCase& c = GetParam();
    EXPECT_EQ(entriesOf(WordList::parse(bytesOf(c.text))), c.entries);
}

// A break ends an entry and does not open another: "front\n" is one entry, "\n" is one empty
// entry, and no bytes at all give no entry. CR LF counts as one break, but LF CR as two, so
// "front\n\rtruck" has an empty entry in the middle. In "a\r\r\nb" the first CR ends "a" and the
// CR LF after it ends an empty entry.
INSTANTIATE_TEST_SUITE_P(Cases, WordListSplitting,
    testing::Values(SplitCase { "empty", "", {} }, //
        SplitCase { "oneWordNoBreak", "front", { U"front" } },
        SplitCase { "crlf", "front\r\ntruck\r\n", { U"front", U"truck" } },
        SplitCase { "lf", "front\ntruck\n", { U"front", U"truck" } },
        SplitCase { "cr", "front\rtruck\r", { U"front", U"truck" } },
        SplitCase { "lfThenCrIsTwoBreaks", "front\n\rtruck", { U"front", U"", U"truck" } },
        SplitCase { "mixed", "a\r\nb\nc\rd", { U"a", U"b", U"c", U"d" } },
        SplitCase { "loneBreakIsOneEmptyEntry", "\r\n", { U"" } },
        SplitCase { "loneLfIsOneEmptyEntry", "\n", { U"" } },
        SplitCase { "twoBreaksAreTwoEmptyEntries", "\n\n", { U"", U"" } },
        SplitCase { "crCrLf", "a\r\r\nb", { U"a", U"", U"b" } },
        SplitCase { "emptyLinesInsideCount", "a\n\nb\n", { U"a", U"", U"b" } },
        SplitCase { "blanksKept", " a b \n", { U" a b " } },
        SplitCase { "duplicatesKept", "party\nparty\n", { U"party", U"party" } },
        SplitCase { "wideEntryKeptWhole", "supercalifragilisticexpialidocious and more",
            { U"supercalifragilisticexpialidocious and more" } }),
    [](const auto& info) { return std::string(info.param.name); });

struct EncodingCase {
    const char* name;
    std::string bytes;
    std::vector<std::u32string> entries;
};

class WordListEncoding : public testing::TestWithParam<EncodingCase> { };

TEST_P(WordListEncoding, ReadsUtf16ByItsMarkElseUtf8ElseWindows1252)
{
    const EncodingCase& c = GetParam();
    EXPECT_EQ(entriesOf(WordList::parse(bytesOf(c.bytes))), c.entries);
}

INSTANTIATE_TEST_SUITE_P(Cases, WordListEncoding,
    testing::Values(EncodingCase { "utf8Cafe", "caf\xC3\xA9\n", { U"caf\u00E9" } },
        EncodingCase { "windows1252Cafe", "caf\xE9\n", { U"caf\u00E9" } },
        // One stray Windows-1252 byte makes the whole file Windows-1252, so the
        // UTF-8 pair on the first line reads as two characters.
        EncodingCase { "decidedPerFile", "caf\xC3\xA9\nna\xEFve\n", { U"caf\u00C3\u00A9", U"na\u00EFve" } },
        EncodingCase { "windows1252High", "\x80\x8A\x9F\x81", { U"\u20AC\u0160\u0178\u0081" } },
        EncodingCase { "utf8FourByte", "\xF0\x9F\x90\x89", { U"\U0001F409" } },
        EncodingCase { "overlongIsNotUtf8", "\xC0\xAF", { U"\u00C0\u00AF" } },
        EncodingCase { "surrogateIsNotUtf8", "\xED\xA0\x80", { U"\u00ED\u00A0\u20AC" } },
        EncodingCase { "truncatedIsNotUtf8", "ab\xE2\x82", { U"ab\u00E2\u201A" } },
        EncodingCase { "byteOrderMarkDropped", "\xEF\xBB\xBFword\n", { U"word" } },
        EncodingCase { "byteOrderMarkOnlyLine", "\xEF\xBB\xBF\nword", { U"", U"word" } },
        EncodingCase { "byteOrderMarkKeptInWindows1252",
            "\xEF\xBB\xBF"
            "caf\xE9",
            { U"\u00EF\u00BB\u00BF"
              U"caf\u00E9" } },
        EncodingCase { "byteOrderMarkLaterIsACharacter", "a\n\xEF\xBB\xBF", { U"a", U"\uFEFF" } },
        EncodingCase { "sequenceCutByALineBreakIsNotUtf8", "\xC3\n\xA9", { U"\u00C3", U"\u00A9" } },
        EncodingCase { "nulKeptAsACharacter", std::string("a\0b", 3), { std::u32string(U"a\0b", 3) } },
        // What Windows editors save as "Unicode": UTF-16 with its byte-order mark.
        EncodingCase { "utf16LittleEndian",
            std::string("\xFF\xFE"
                        "c\0"
                        "a\0"
                        "f\0"
                        "\xE9\0"
                        "\r\0\n\0"
                        "x\0",
                16),
            { U"caf\u00E9", U"x" } },
        EncodingCase { "utf16BigEndian",
            std::string("\xFE\xFF"
                        "\0c"
                        "\0a"
                        "\x20\xAC"
                        "\0\n"
                        "\0\r"
                        "\0z",
                14),
            { U"ca\u20AC", U"", U"z" } },
        EncodingCase { "utf16SurrogatePair",
            std::string("\xFF\xFE"
                        "\x3D\xD8\x09\xDC",
                6),
            { U"\U0001F409" } },
        EncodingCase { "utf16LoneSurrogatesAreReplaced",
            std::string("\xFF\xFE"
                        "\x3D\xD8"
                        "a\0"
                        "\x09\xDC"
                        "\x3D\xD8",
                10),
            { U"\uFFFDa\uFFFD\uFFFD" } },
        EncodingCase { "utf16OddLastByteIsReplaced",
            std::string("\xFF\xFE"
                        "a\0"
                        "b",
                5),
            { U"a\uFFFD" } },
        EncodingCase { "utf16MarkOnlyIsEmpty", std::string("\xFF\xFE", 2), {} },
        // The mark only counts at the very start; later its bytes are text.
        EncodingCase { "utf16MarkLaterIsWindows1252", "a\xFF\xFE", { U"a\u00FF\u00FE" } },
        EncodingCase { "oneByteTextIsNotUtf16", "\xFF", { U"\u00FF" } }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WordList, CountsACharacterAsOneCodePoint)
{
    // Five bytes, four characters: the last two bytes are one code point.
    const WordList list = WordList::parse(bytesOf("caf\xC3\xA9"));
    ASSERT_EQ(list.count(), 1U);
    EXPECT_EQ(list.entry(0).size(), 4U);
    EXPECT_EQ(list.entryUtf8(0), "caf\xC3\xA9");
}

TEST(WordList, AnEntryOutsideTheListIsEmpty)
{
    const WordList empty = WordList::parse({});
    EXPECT_EQ(empty.count(), 0U);
    EXPECT_EQ(empty.entry(0), U"");
    // Drawing from an empty list gives an empty word rather than an error.
    EXPECT_EQ(empty.pick(), U"");
    EXPECT_EQ(WordList::parse(bytesOf("a\n")).entry(1), U"");
}

TEST(WordList, PickDrawsEveryEntryWithTheSharedGenerator)
{
    const WordList list = WordList::parse(bytesOf("a\nb\nc\n"));
    // The seed makes the run repeatable. Sixty draws leave each word a chance of (2/3)^60, about 3
    // in 10^11, of not turning up.
    randomGenerator().seed(7);
    std::vector<std::u32string> first;
    for (int i = 0; i < 60; ++i)
        first.push_back(list.pick());
    for (const char32_t* word : { U"a", U"b", U"c" })
        EXPECT_NE(std::find(first.begin(), first.end(), word), first.end()) << u32ToUtf8(word);
    // The same seed must give the same sequence, which holds only if pick takes its randomness
    // from this generator and nowhere else.
    randomGenerator().seed(7);
    for (int i = 0; i < 60; ++i)
        EXPECT_EQ(list.pick(), first[static_cast<std::size_t>(i)]);
}

TEST(WordList, PickIndexIsUniformOverTheEntries)
{
    const WordList list = WordList::parse(bytesOf("a\nb\nb\n"));
    randomGenerator().seed(11);
    int twice = 0;
    const int draws = 6000;
    for (int i = 0; i < draws; ++i)
        twice += list.pick() == U"b" ? 1 : 0;
    // The duplicated entry comes up about two times in three.
    EXPECT_NEAR(static_cast<double>(twice) / draws, 2.0 / 3.0, 0.03);
}

TEST_F(WordFileTest, AFileReplacesTheListAsAWhole)
{
    WordList list = WordList::parse(bytesOf("front\ntruck\n"));
    EXPECT_TRUE(list.replaceFromFile(write("one\r\ntwo\r\nthree")));
    EXPECT_EQ(entriesOf(list), (std::vector<std::u32string> { U"one", U"two", U"three" }));
}

TEST_F(WordFileTest, NoFileKeepsTheList)
{
    WordList list = WordList::parse(bytesOf("front\n"));
    // A missing file is reported by false and leaves the words alone, unlike a file that exists
    // but cannot be opened, which throws and empties the list.
    EXPECT_FALSE(list.replaceFromFile(m_dir / "wlist.txt"));
    EXPECT_EQ(entriesOf(list), std::vector<std::u32string> { U"front" });
}

TEST_F(WordFileTest, AFolderOfThatNameDoesNotCount)
{
    std::filesystem::create_directory(m_dir / "wlist.txt");
    WordList list = WordList::parse(bytesOf("front\n"));
    EXPECT_FALSE(list.replaceFromFile(m_dir / "wlist.txt"));
    EXPECT_EQ(list.count(), 1U);
}

// The installed program's folder holds wlist.txt as a link to the machine's
// list under /etc: a link that leads nowhere is no file, and the built-in
// list plays; a link to a file is that file.
TEST_F(WordFileTest, ALinkCountsAsTheFileItLeadsToAndADanglingLinkAsNoFile)
{
    const auto link = m_dir / "wlist.txt";
    const auto target = m_dir / "machine-wide.txt";
    try {
        std::filesystem::create_symlink(target, link);
    } catch (const std::filesystem::filesystem_error& error) {
        GTEST_SKIP() << "this system makes no symbolic links: " << error.what();
    }
    WordList list = WordList::parse(bytesOf("front\n"));
    EXPECT_FALSE(list.replaceFromFile(link));
    EXPECT_EQ(entriesOf(list), std::vector<std::u32string> { U"front" });

    std::ofstream(target, std::ios::binary) << "zebra\nyak\n";
    EXPECT_TRUE(list.replaceFromFile(link));
    EXPECT_EQ(entriesOf(list), (std::vector<std::u32string> { U"zebra", U"yak" }));
}

TEST_F(WordFileTest, AnEmptyFileGivesAnEmptyList)
{
    WordList list = WordList::parse(bytesOf("front\n"));
    EXPECT_TRUE(list.replaceFromFile(write("")));
    EXPECT_EQ(list.count(), 0U);
}

TEST_F(WordFileTest, AFileHeldForWritingCannotBeOpenedAndLeavesTheListEmpty)
{
    const auto file = write("one\ntwo\n");
    // Another program writing the file.
    support::FileHolder writer(file, support::FileHolder::Mode::Writing);
    ASSERT_TRUE(writer.holds());
    WordList list = WordList::parse(bytesOf("front\n"));
    try {
        list.replaceFromFile(file);
        ADD_FAILURE() << "no error";
    } catch (const EFOpenError& error) {
        EXPECT_EQ(error.message(), "Cannot open file " + file.string());
    }
    // The old word is gone although nothing was loaded. The same list object must still accept the
    // file once the writer lets go.
    EXPECT_EQ(list.count(), 0U);
    writer.release();
    EXPECT_TRUE(list.replaceFromFile(file));
    EXPECT_EQ(list.count(), 2U);
}

TEST_F(WordFileTest, OtherReadersDoNotKeepItOut)
{
    const auto file = write("one\n");
    support::FileHolder reader(file, support::FileHolder::Mode::Reading);
    ASSERT_TRUE(reader.holds());
    WordList list;
    EXPECT_TRUE(list.replaceFromFile(file));
    EXPECT_EQ(list.count(), 1U);
}

TEST_F(WordFileTest, AFileOfShortLinesUpToTheLimitLoadsWhole)
{
    const auto file = m_dir / "wlist.txt";
    // Every line is 8 bytes, so the file fills the limit exactly.
    const std::size_t lines = WordList::maxFileBytes / 8;
    {
        std::ofstream out(file, std::ios::binary);
        std::string block;
        // "word", three digits and a break make 8 bytes. The digits run from 100 to 999 and start
        // again at 100 in each block of 1024 lines, so the last line has i = 1023, and 1023 % 900
        // = 123 gives "word223".
        for (std::size_t i = 0; i < 1024; ++i)
            block += "word" + std::to_string(100 + i % 900) + "\n";
        for (std::size_t b = 0; b < lines / 1024; ++b)
            out << block;
    }
    ASSERT_EQ(std::filesystem::file_size(file), WordList::maxFileBytes);
    WordList list;
    // ASSERT_TRUE returns only from the lambda, so after a failed load the checks below still run.
    const long long peak = peakAllocation([&] { ASSERT_TRUE(list.replaceFromFile(file)); });
    EXPECT_EQ(list.count(), lines);
    EXPECT_EQ(list.entry(0), U"word100");
    EXPECT_EQ(list.entry(lines - 1), U"word223");
    // The text without its breaks and one offset a line, and room for one piece.
    const auto needed = static_cast<long long>(lines * 7 + lines * 4);
    // With 2097152 lines, needed is 23068672 bytes. Twice that leaves room for buffers that are
    // copied as they grow.
    EXPECT_LT(peak, needed * 2 + (1LL << 20)) << "needed " << needed;
}

TEST_F(WordFileTest, ALongSingleLineUnderTheLimitIsOneEntryAndCostsItsSize)
{
    // The two bytes left over are for the CR LF, so the file is exactly as long as the limit.
    const std::size_t length = WordList::maxFileBytes - 2;
    const auto file = write(std::string(length, 'q') + "\r\n");
    WordList list;
    const long long peak = peakAllocation([&] { ASSERT_TRUE(list.replaceFromFile(file)); });
    ASSERT_EQ(list.count(), 1U);
    EXPECT_EQ(list.entryUtf8(0).size(), length);
    // A second full copy of the line would add nearly 16 MiB and break this bound.
    EXPECT_EQ(list.entryUtf8(0).find_first_not_of('q'), std::string_view::npos);
    // The word itself and a read buffer of a fixed size, not a copy per step.
    EXPECT_LT(peak, static_cast<long long>(length) + (1LL << 20));
}

TEST_F(WordFileTest, ALongWindows1252LineIsDecodedWhole)
{
    // 0xE9 is "é" in Windows-1252, two bytes in UTF-8.
    const std::size_t length = std::size_t { 4 } << 20U;
    const auto file = write("caf" + std::string(length, '\xE9') + "\nx");
    WordList list;
    const long long peak = peakAllocation([&] { ASSERT_TRUE(list.replaceFromFile(file)); });
    ASSERT_EQ(list.count(), 2U);
    // Taken outside the measured call, since four bytes for each character would far exceed the
    // bound below.
    const std::u32string word = list.entry(0);
    EXPECT_EQ(word.size(), length + 3);
    EXPECT_EQ(word.substr(0, 4), U"caf\u00E9");
    EXPECT_EQ(word.back(), U'\u00E9');
    EXPECT_EQ(list.entry(1), U"x");
    // The raw line and its decoding, twice its size.
    EXPECT_LT(peak, static_cast<long long>(length * 3) + (1LL << 20));
}

TEST_F(WordFileTest, ALongUtf16LineIsDecodedIntoOneBufferOfItsSize)
{
    // U+20AC takes two bytes in UTF-16 and three in UTF-8: the text grows by
    // half as it is decoded, and its buffer must be that large from the start.
    const std::size_t units = std::size_t { 4 } << 20U;
    std::string bytes = "\xFF\xFE";
    for (std::size_t i = 0; i < units; ++i)
        bytes += "\xAC\x20";
    bytes += std::string("\n\0y\0", 4);
    const auto file = write(bytes);
    WordList list;
    const long long peak = peakAllocation([&] { ASSERT_TRUE(list.replaceFromFile(file)); });
    ASSERT_EQ(list.count(), 2U);
    EXPECT_EQ(list.entryUtf8(0).size(), units * 3);
    EXPECT_EQ(list.entry(0).find_first_not_of(U'\u20AC'), std::u32string::npos);
    EXPECT_EQ(list.entry(1), U"y");
    // The decoded text once, not also a buffer it outgrew, and room for a piece.
    EXPECT_LT(peak, static_cast<long long>(units * 3) + (1LL << 20));
}

TEST_F(WordFileTest, ALineBreakSplitAcrossReadsStaysOneBreak)
{
    // A CR LF that straddles two reads of the file, and a UTF-8 character too.
    const std::size_t piece = std::size_t { 64 } << 10U;
    // The CR is byte 65535, the last of the first 64 KiB, and the LF opens the next. The filler
    // then puts 0xC3 at byte 131071 and 0xA9 at 131072, on either side of the second boundary.
    std::string text(piece - 1, 'a');
    text += "\r\n\xC3\xA9";
    std::string spanning(piece * 2 - 1 - text.size(), 'b');
    text += spanning + "\xC3\xA9tail";
    WordList list;
    ASSERT_TRUE(list.replaceFromFile(write(text)));
    ASSERT_EQ(list.count(), 2U);
    EXPECT_EQ(list.entryUtf8(0), std::string(piece - 1, 'a'));
    EXPECT_EQ(list.entry(1), U"\u00E9" + std::u32string(spanning.size(), U'b') + U"\u00E9tail");
}

TEST_F(WordFileTest, AUtf16FileIsDecodedAcrossItsReads)
{
    // A surrogate pair that straddles the first read of the file, a CR LF
    // after it, and an odd number of bytes, the last one half a code unit.
    const std::size_t piece = std::size_t { 64 } << 10U;
    std::string text("\xFF\xFE", 2);
    while (text.size() < piece - 2)
        text += std::string("w\0", 2);
    const std::size_t firstWs = (text.size() - 2) / 2;
    text += std::string("\x3D\xD8\x09\xDC\r\0\n\0", 8);
    const std::size_t secondStart = text.size();
    while (text.size() < piece * 2)
        text += std::string("\0v", 2);
    text.push_back('\0');
    WordList list;
    ASSERT_TRUE(list.replaceFromFile(write(text)));
    ASSERT_EQ(list.count(), 2U);
    EXPECT_EQ(list.entry(0), std::u32string(firstWs, U'w') + U"\U0001F409");
    // Little-endian "\0v" is the unit 0x7600; the half unit at the end is replaced.
    const std::u32string second = list.entry(1);
    EXPECT_EQ(second, std::u32string((text.size() - 1 - secondStart) / 2, U'\u7600') + U"\uFFFD");
}

TEST_F(WordFileTest, AFileOverTheLimitIsRefusedWithItsNameAndTheLimitWithoutBeingRead)
{
    const std::string expected = "is too large for a word list: the limit is 16 MiB (16777216 bytes)";
    for (const std::uint64_t size :
        { std::uint64_t { WordList::maxFileBytes } + 1, std::uint64_t { 1 } << 30U }) {
        // Also cuts the file left by the previous round back to nothing before it is resized.
        const auto file = write("");
        // A sparse file: as long as stated, without taking the disk space.
        std::filesystem::resize_file(file, size);
        WordList list = WordList::parse(bytesOf("front\n"));
        // The exception is caught inside the action, so that peakAllocation still reaches its
        // return and gives a figure.
        const long long peak = peakAllocation([&] {
            try {
                list.replaceFromFile(file);
                ADD_FAILURE() << "no error for " << size << " bytes";
            } catch (const EReadError& error) {
                EXPECT_EQ(error.message(), "File " + file.string() + " " + expected);
            }
        });
        EXPECT_EQ(list.count(), 0U);
        EXPECT_LT(peak, 1LL << 20) << size << " bytes";
    }
}

TEST_F(WordFileTest, AFileOfEmptyLinesUpToTheLimitStaysWithinItsFigure)
{
    // The costliest file under the limit: every byte a line break.
    const auto file = write(std::string(WordList::maxFileBytes, '\n'));
    WordList list;
    const long long peak = peakAllocation([&] { ASSERT_TRUE(list.replaceFromFile(file)); });
    EXPECT_EQ(list.count(), WordList::maxFileBytes);
    EXPECT_EQ(list.entryUtf8(0), "");
    EXPECT_EQ(list.entryUtf8(WordList::maxFileBytes - 1), "");
    // The header's own figure: no more than 64 MiB at the peak.
    EXPECT_LT(peak, 64LL << 20);
    // In fact the text (one byte a line) and a small index, and one piece.
    EXPECT_LT(peak, static_cast<long long>(WordList::maxFileBytes) + (4LL << 20));
}

TEST(WordList, EveryEntryOfALongListIsFoundWhateverItsLineBreak)
{
    // Lines of every length from empty to long, with every kind of break, so
    // that entries fall on both sides of every boundary of the list's index.
    std::string text;
    std::vector<std::string> expected;
    const char* const breaks[] = { "\n", "\r\n", "\r" };
    std::string_view lastBreak;
    for (std::size_t i = 0; i < 1000; ++i) {
        std::string word;
        for (std::size_t k = 0; k < (i * 7) % 23; ++k)
            word.push_back(static_cast<char>('a' + (i + k) % 26));
        // An empty line after a lone CR ends with a CR too, so that the two
        // breaks do not make one CR LF.
        const std::string_view lineBreak = word.empty() && lastBreak == "\r" ? "\r" : breaks[(i / 3) % 3];
        expected.push_back(word);
        text += word;
        text += lineBreak;
        lastBreak = lineBreak;
    }
    // A last line without a break counts as well.
    text += "end";
    expected.push_back("end");
    const WordList list = WordList::parse(bytesOf(text));
    ASSERT_EQ(list.count(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        ASSERT_EQ(list.entryUtf8(i), expected[i]) << "entry " << i;
    EXPECT_EQ(list.entryUtf8(expected.size()), "");
}

TEST(WordList, TextOverTheLimitIsRefused)
{
    const std::vector<std::uint8_t> text(WordList::maxFileBytes + 1, 'a');
    EXPECT_THROW(WordList::parse(text), EReadError);
    // Exactly the limit is accepted, so the refusal starts one byte above it.
    EXPECT_EQ(WordList::parse(std::span(text).first(WordList::maxFileBytes)).count(), 1U);
}

} // namespace
} // namespace kelvaro
