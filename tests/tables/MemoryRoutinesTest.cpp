/*
 * Checks the raw memory helpers: byte offsets, comparison, swapping, reallocation with zero fill
 * and the extremes of a list. The reallocation tests carry one block through successive calls and
 * pass its current size as the old size each time. A scoped failing allocator then shows whether a
 * call reaches the allocator and what is left of the block when it does.
 */
#include "tables/MemoryRoutines.h"
#include "services/Exceptions.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace kelvaro {
namespace {

TEST(MemoryRoutines, AddOffsetAdvancesByBytes)
{
    std::uint8_t block[16] = {};
    EXPECT_EQ(addOffset(static_cast<void*>(block), 5), static_cast<void*>(block + 5));
    EXPECT_EQ(addOffset(static_cast<const void*>(block), 0), static_cast<const void*>(block));
}

TEST(MemoryRoutines, BlocksEqualComparesOnlyTheGivenLength)
{
    const std::uint8_t a[] = { 1, 2, 3, 4 };
    const std::uint8_t b[] = { 1, 2, 3, 9 };
    EXPECT_TRUE(blocksEqual(a, b, 3));
    EXPECT_FALSE(blocksEqual(a, b, 4));
    EXPECT_TRUE(blocksEqual(a, b, 0));
    // With a length of 0 two null pointers count as equal.
    EXPECT_TRUE(blocksEqual(nullptr, nullptr, 0));
}

TEST(MemoryRoutines, ReallocZeroFillKeepsContentAndZeroesTheGrownPart)
{
    void* block = nullptr;
    reallocZeroFill(block, 0, 4);
    ASSERT_NE(block, nullptr);
    // A non-zero marker tells the bytes kept from the old block apart from those zeroed by the
    // growth to 64.
    std::memset(block, 0xAB, 4);
    reallocZeroFill(block, 4, 64);
    const auto* bytes = static_cast<const std::uint8_t*>(block);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(bytes[i], 0xAB);
    for (int i = 4; i < 64; ++i)
        EXPECT_EQ(bytes[i], 0) << "byte " << i;
    reallocZeroFill(block, 64, 2);
    EXPECT_EQ(static_cast<const std::uint8_t*>(block)[1], 0xAB);
    // A new size of 0 leaves the reference null, so this test ends without a freeBlock call.
    reallocZeroFill(block, 2, 0);
    EXPECT_EQ(block, nullptr);
}

TEST(MemoryRoutines, ReallocZeroFillWithEqualSizesLeavesTheBlockAlone)
{
    void* block = nullptr;
    reallocZeroFill(block, 0, 8);
    void* before = block;
    // Set up only after the block exists. From here an attempt to allocate would fail and be
    // counted, so a count of 0 proves that equal sizes return early.
    test::FailingAllocator failEverything(0);
    reallocZeroFill(block, 8, 8);
    EXPECT_EQ(block, before);
    EXPECT_EQ(test::FailingAllocator::allocations(), 0);
    freeBlock(block);
}

TEST(MemoryRoutines, FailedGrowthRaisesOutOfMemoryAndKeepsTheBlock)
{
    void* block = nullptr;
    reallocZeroFill(block, 0, 8);
    std::memset(block, 7, 8);
    void* before = block;
    {
        test::FailingAllocator failEverything(0);
        EXPECT_THROW(reallocZeroFill(block, 8, 1024), EOutOfMemory);
        EXPECT_EQ(block, before);
        // A smaller block never fails: the larger one is kept.
        EXPECT_NO_THROW(reallocZeroFill(block, 8, 4));
    }
    // Byte 3 is the last one inside the shrunken size of 4, so it must still hold its 7 after both
    // the failed growth and the shrink.
    EXPECT_EQ(static_cast<const std::uint8_t*>(block)[3], 7);
    freeBlock(block);
}

TEST(MemoryRoutines, ExchangeBytesSwapsTheGivenLength)
{
    std::uint8_t a[] = { 1, 2, 3 };
    std::uint8_t b[] = { 7, 8, 9 };
    exchangeBytes(a, b, 2);
    EXPECT_EQ((std::vector<int> { a[0], a[1], a[2] }), (std::vector<int> { 7, 8, 3 }));
    EXPECT_EQ((std::vector<int> { b[0], b[1], b[2] }), (std::vector<int> { 1, 2, 9 }));
}

TEST(MemoryRoutines, MaxAndMinOfAShortList)
{
    EXPECT_EQ(maxOf({ 3, -7, 12, 0 }), 12);
    EXPECT_EQ(minOf({ 3, -7, 12, 0 }), -7);
    EXPECT_EQ(maxOf({ -5 }), -5);
    // The lowest int is written as a subtraction because 2147483648 does not fit an int, and
    // negating it would give the list a second, wider type.
    EXPECT_EQ(minOf({ 2147483647, -2147483647 - 1 }), -2147483647 - 1);
}

} // namespace
} // namespace kelvaro
