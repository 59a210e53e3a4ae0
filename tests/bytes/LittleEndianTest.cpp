// The byte order every stored format uses: lowest byte first.
#include <gtest/gtest.h>

#include <array>

#include "bytes/LittleEndian.h"

namespace {

using namespace kelvaro::littleEndian;

// Pins the byte order of the read, write and append helpers with values whose bytes all differ, so
// that any swapped pair shows up in the comparison.
TEST(LittleEndian, ReadsTheLowestByteFirst)
{
    const std::array<std::uint8_t, 4> bytes = { 0x78, 0x56, 0x34, 0xF2 };
    EXPECT_EQ(read16(bytes.data()), 0x5678);
    EXPECT_EQ(read32(bytes.data()), 0xF2345678U);
}

TEST(LittleEndian, WritesWhatItReadsBackAtAnOffset)
{
    // Starting at offset 1 leaves bytes[0] as a guard: it must still be 0 after both writes, and
    // the 16-bit value must follow the 32-bit one without overlap.
    std::array<std::uint8_t, 7> bytes {};
    write32(bytes.data() + 1, 0x89ABCDEFU);
    write16(bytes.data() + 5, 0xFE01);
    EXPECT_EQ(bytes, (std::array<std::uint8_t, 7> { 0, 0xEF, 0xCD, 0xAB, 0x89, 0x01, 0xFE }));
    EXPECT_EQ(read32(bytes.data() + 1), 0x89ABCDEFU);
    EXPECT_EQ(read16(bytes.data() + 5), 0xFE01);
}

TEST(LittleEndian, AppendsInTheSameOrder)
{
    std::vector<std::uint8_t> out;
    append16(out, 0x0102);
    append32(out, 0x03040506U);
    EXPECT_EQ(out, (std::vector<std::uint8_t> { 0x02, 0x01, 0x06, 0x05, 0x04, 0x03 }));
}

} // namespace
