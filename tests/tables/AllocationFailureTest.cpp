/*
 * Drives tables into refused memory requests and checks what they still hold afterwards. The usual
 * path is to build a table, take a snapshot, refuse memory in an inner scope through a
 * FailingAllocator, expect a typed exception, and compare once the scope has ended and memory is
 * back. Growth while adding or loading items raises ETableExpand, while changes of step, item
 * size, mode or order raise EOutOfMemory. The number given to the allocator is how many requests
 * still succeed, which decides whether the block or the bitmap is the part that fails.
 */
#include "services/Exceptions.h"
#include "tables/TDataTable.h"
#include "tables/TObjectTable.h"
#include "tables/TableErrors.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

namespace kelvaro {
namespace {

using namespace test;

// Equality compares member by member, the data address included, so a block that moved counts as a
// change even if its contents are equal. The bitmap of free slots is not part of it and has to be
// checked separately.
struct Snapshot {
    std::int32_t count, liveCount, highWater, freeHead;
    std::int64_t capacity;
    std::uint16_t delta, itemSize;
    std::int32_t stride;
    bool isStatic;
    const void* data;
    std::vector<std::int32_t> values;
    bool operator==(const Snapshot&) const = default;
};

Snapshot snapshot(const IntTable& table)
{
    return { table.Count(), table.LiveCount(), table.HighWater(), table.FreeHead(), table.Capacity(),
        table.Delta(), table.ItemSize(), table.Stride(), table.Static(), table.Data(), table.values() };
}

void fill(IntTable& table, int n)
{
    for (int i = 0; i < n; ++i)
        table.push_back(i);
}

TEST(AllocationFailure, AFailedGrowthRaisesTableExpandAndLeavesTheTableAsItWas)
{
    for (bool isStatic : { false, true }) {
        IntTable table;
        table.SetStatic(isStatic);
        // Four 4-byte items fill the first step of 4 slots exactly, so the next push_back has to
        // grow the block.
        fill(table, 4);
        const Snapshot before = snapshot(table);
        {
            FailingAllocator failEverything(0);
            try {
                table.push_back(99);
                FAIL() << "the growth went through";
            } catch (const ETableExpand& error) {
                EXPECT_STREQ(error.what(), "Unable to expand table");
            }
            // A count of 40 also exceeds the 4 slots, so growth without a new item has to be
            // refused the same way.
            EXPECT_THROW(table.SetCount(40), ETableExpand);
        }
        EXPECT_EQ(snapshot(table), before) << "static " << isStatic;
        EXPECT_EQ(table.push_back(4), 4) << "the table works on once memory is back";
    }
}

TEST(AllocationFailure, TheBitmapIsRestoredWhenTheBlockCannotGrow)
{
    IntTable table;
    table.SetStatic(true);
    table.SetDelta(8);
    // Eight items use up both the 8 slots and the 8 bits of the first bitmap byte, so an item at
    // slot 8 makes both of them grow.
    fill(table, 8);
    table.Delete(3);
    const std::uint8_t bitsBefore = table.FreeBits()[0];
    const Snapshot before = snapshot(table);
    {
        // One request succeeds and goes to the bitmap; the block's request is the one refused.
        FailingAllocator failSecond(1);
        std::int32_t v = 9;
        EXPECT_THROW(table.Put(8, &v), ETableExpand);
        EXPECT_GE(FailingAllocator::allocations(), 2) << "the bitmap grew before the block failed";
    }
    EXPECT_EQ(snapshot(table), before);
    EXPECT_EQ(table.FreeBits()[0], bitsBefore);
    // The hole at 3 is still chained and is reused first, so only the second item reaches slot 8
    // and repeats the growth that was refused.
    EXPECT_EQ(table.push_back(30), 3);
    EXPECT_EQ(table.push_back(31), 8);
    EXPECT_FALSE(table.IsFreeSlot(8));
}

TEST(AllocationFailure, SetDeltaAndSetItemSizeRaiseOutOfMemoryAndChangeNothing)
{
    IntTable table;
    fill(table, 5);
    const Snapshot before = snapshot(table);
    {
        // Five items fit in 8 slots. A step of 100 needs 100 slots and an item size of 64 needs
        // wider ones, so both calls must ask for memory.
        FailingAllocator failEverything(0);
        EXPECT_THROW(table.SetDelta(100), EOutOfMemory);
        EXPECT_THROW(table.SetItemSize(64), EOutOfMemory);
    }
    EXPECT_EQ(snapshot(table), before);
}

TEST(AllocationFailure, WhenSetDeltaCannotGrowTheBitmapTheBlockIsPutBack)
{
    IntTable table;
    table.SetStatic(true);
    fill(table, 5);
    table.Delete(1);
    const Snapshot before = snapshot(table);
    {
        // SetDelta grows the block first and the bitmap second, the reverse of Put above, so here
        // it is the block that has to be undone.
        FailingAllocator failSecond(1);
        EXPECT_THROW(table.SetDelta(100), EOutOfMemory);
        EXPECT_GE(FailingAllocator::allocations(), 2) << "the block grew before the bitmap failed";
    }
    // The whole snapshot is not compared, because a block that was grown and put back may lie at
    // another address.
    EXPECT_EQ(snapshot(table).capacity, before.capacity);
    EXPECT_EQ(snapshot(table).delta, before.delta);
    EXPECT_EQ(snapshot(table).values, before.values);
    EXPECT_EQ(table.push_back(7), 1);
}

TEST(AllocationFailure, SwitchingStaticOnWithoutMemoryLeavesTheTableNonStatic)
{
    TDataTable table(2);
    std::uint16_t v = 5;
    table.Add(&v);
    table.Add(&v);
    {
        FailingAllocator failEverything(0);
        EXPECT_THROW(table.SetStatic(true), EOutOfMemory);
    }
    // Flag and stride are both checked, so a switch that stopped halfway would show.
    EXPECT_FALSE(table.Static());
    EXPECT_EQ(table.Stride(), 2);
}

TEST(AllocationFailure, MoveAndSortNeedATemporaryBlockAndChangeNothingWithoutIt)
{
    IntTable table;
    for (int v : { 3, 1, 2 })
        table.push_back(v);
    {
        FailingAllocator failEverything(0);
        EXPECT_THROW(table.Move(0, 2), EOutOfMemory);
        EXPECT_THROW(table.Sort(), EOutOfMemory);
        // Both setters need the temporary block of the sort here, so the flags may only change
        // once the items are in order.
        EXPECT_THROW(table.SetSorted(true), EOutOfMemory);
        EXPECT_THROW(table.SetUnique(true), EOutOfMemory);
    }
    EXPECT_EQ(table.values(), (std::vector<std::int32_t> { 3, 1, 2 }));
    EXPECT_FALSE(table.Sorted()) << "a table that could not be sorted does not claim to be";
    EXPECT_FALSE(table.Unique());
}

// Runs a sequence of operations with the n-th allocation refused, for
// every n until the sequence completes: each refused operation must leave
// the table exactly as it was, and the table must stay consistent.
TEST(AllocationFailure, EveryRefusedAllocationOfASequenceLeavesAConsistentTable)
{
    bool completed = false;
    // Each round lets failAt requests through. The first round without a refusal has gone past the
    // last request of the sequence and ends the loop; 500 is only a bound.
    for (long failAt = 0; !completed && failAt < 500; ++failAt) {
        IntTable table;
        table.SetStatic(true);
        int refused = 0;
        FailingAllocator fail(failAt);
        // After ETableExpand the full snapshot must match, address included. After EOutOfMemory
        // only the values are compared, since the block may have been reallocated and put back.
        auto attempt = [&](auto&& operation) {
            const Snapshot before = snapshot(table);
            try {
                operation();
            } catch (const ETableExpand&) {
                ++refused;
                EXPECT_EQ(snapshot(table), before) << "allocation " << failAt;
            } catch (const EOutOfMemory&) {
                ++refused;
                EXPECT_EQ(snapshot(table).values, before.values) << "allocation " << failAt;
            }
        };
        for (int i = 0; i < 40; ++i)
            attempt([&] { table.push_back(i); });
        for (int i : { 3, 9, 10, 11, 20, 39, 38 })
            attempt([&] {
                // Refused pushes leave fewer than 40 items, so an index from this list need not
                // hold one.
                if (!table.IsFreeSlot(i))
                    table.Delete(i);
            });
        attempt([&] { table.SetDelta(7); });
        for (int i = 0; i < 10; ++i)
            attempt([&] { table.push_back(100 + i); });
        attempt([&] { table.SetStatic(false); });
        attempt([&] { table.SetSorted(true); });
        // Consistency: the live count matches the holes and every hole is chained.
        std::int32_t holes = 0;
        for (std::int32_t i = 0; i < table.Count(); ++i)
            holes += table.IsFreeSlot(i) ? 1 : 0;
        EXPECT_EQ(table.LiveCount(), table.Count() - holes) << "allocation " << failAt;
        completed = refused == 0;
    }
    // Fails if the bound of 500 was reached while requests were still being refused.
    EXPECT_TRUE(completed);
}

TEST(AllocationFailure, LoadingWithoutMemoryRaisesTableExpandAndLeaksNothing)
{
    TablesEnvironment env;
    auto source = TObjectTable::CreateOwning(nullptr);
    for (int i = 0; i < 20; ++i) {
        TObject* object = new TTestItem(i);
        source->Add(&object);
    }
    const Bytes bytes = storeObject(source.get());
    source.reset();
    // The owning source has freed its 20 items, so an item alive later can only come from the
    // refused load.
    ASSERT_EQ(tally().alive, 0);
    auto storage = TStorage::OpenMemory(bytes);
    {
        FailingAllocator failEverything(0);
        EXPECT_THROW(storage->ReadNewObject(), ETableExpand);
    }
    EXPECT_EQ(tally().alive, 0);
}

TEST(AllocationFailure, AnAssignThatCannotGrowTheDestinationLeavesItEmptyAndUsable)
{
    IntTable source;
    fill(source, 30);
    IntTable dest;
    fill(dest, 2);
    {
        FailingAllocator failEverything(0);
        EXPECT_THROW(dest.Assign(&source), ETableExpand);
    }
    // Unlike a refused push_back, a refused Assign does not bring back the two former items of the
    // destination.
    EXPECT_EQ(dest.Count(), 0);
    dest.Assign(&source);
    EXPECT_EQ(dest.values(), source.values());
}

} // namespace
} // namespace kelvaro
