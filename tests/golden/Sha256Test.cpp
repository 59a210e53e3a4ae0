// The digest the golden traces rest on, against the standard's test vectors, and
// the scripts' independence from everything but their number.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "tests/golden/ScriptGenerator.h"
#include "tests/golden/Sha256.h"

namespace {

using namespace kelvaro::golden;

TEST(Sha256, MatchesTheStandardTestVectors)
{
    EXPECT_EQ(sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // These 56 bytes fit in one 64-byte block but leave only 8 for the 0x80 marker and the 8-byte
    // length, so the padding has to spill into a second block.
    EXPECT_EQ(sha256Hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
        "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
}

TEST(Sha256, GivesTheSameDigestWhateverTheChunksTheBytesArriveIn)
{
    const std::string million(1000000, 'a');
    Sha256 pieces;
    // A piece is 15 blocks and 37 bytes, so the pieces end at shifting places within a block. 1003
    // full pieces cover 999991 bytes, and substr clips the last one to 9.
    for (std::size_t at = 0; at < million.size(); at += 997)
        pieces.add(std::string_view(million).substr(at, 997));
    EXPECT_EQ(pieces.hex(), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

TEST(GoldenScripts, AreTheSameForTheSameNumberAndDifferBetweenNumbers)
{
    EXPECT_EQ(makeScript(17).text, makeScript(17).text);
    EXPECT_EQ(makeScript(17).seed, makeScript(17).seed);
    std::set<std::string> texts;
    for (std::uint32_t n = 0; n < 50; ++n)
        texts.insert(makeScript(n).text);
    // A set drops duplicates, so 50 entries prove that no two of the 50 numbers share a text.
    EXPECT_EQ(texts.size(), 50U);
}

TEST(GoldenScripts, UseEveryCommandOfTheSimAcrossTheSet)
{
    std::set<std::string> commands;
    bool withWordFile = false;
    for (std::uint32_t n = 0; n < 500; ++n) {
        const GoldenScript script = makeScript(n);
        withWordFile = withWordFile || !script.wordFile.empty();
        std::size_t at = 0;
        while (at < script.text.size()) {
            const std::size_t end = script.text.find('\n', at);
            const std::string line = script.text.substr(at, end - at);
            // A line without a space is a command by itself: find gives npos and substr then keeps
            // the whole line.
            commands.insert(line.substr(0, line.find(' ')));
            at = end + 1;
        }
    }
    // A single script may lack some commands; only the union over all 500 has to hold these eight.
    for (const char* command : { "start", "click", "letter", "tick", "new", "sound", "state", "frame" })
        EXPECT_TRUE(commands.count(command)) << command;
    EXPECT_TRUE(withWordFile);
}

} // namespace
