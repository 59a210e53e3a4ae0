/*
 * Checks the table base class through small tables of integers: how the capacity follows the
 * growth step, what happens to items on insertion, deletion, replacement and moves, and how
 * searches and iterations report their place. The test tables log each item passed to FreeItem, so
 * many tests compare that log as well as the remaining values. IterTable, IterIndex and TableBusy
 * are shared by the whole process, so the tests that touch them also check or restore what they
 * leave behind.
 */
#include "tables/TBaseTable.h"
#include "tables/TDataTable.h"
#include "tables/TableErrors.h"
#include "tables/TableModule.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace kelvaro {
namespace {

using namespace test;

TEST(BaseTableConstruction, StrideAndGrowthStepFollowTheItemSize)
{
    struct Case {
        std::uint16_t itemSize;
        std::uint16_t expectedSize;
        std::uint16_t delta;
    };
    // The expected step is 16 divided by the item size, rounded down but at least 1: size 3 gives
    // 5, size 100 gives 1. An item size of 0 is taken as 1.
    const Case cases[] = { { 0, 1, 16 }, { 1, 1, 16 }, { 3, 3, 5 }, { 4, 4, 4 }, { 8, 8, 2 }, { 15, 15, 1 },
        { 16, 16, 1 }, { 100, 100, 1 } };
    for (const Case& c : cases) {
        TBaseTable table(c.itemSize);
        EXPECT_EQ(table.ItemSize(), c.expectedSize) << c.itemSize;
        EXPECT_EQ(table.Stride(), c.expectedSize) << c.itemSize;
        EXPECT_EQ(table.Delta(), c.delta) << c.itemSize;
        EXPECT_EQ(table.Count(), 0);
        EXPECT_EQ(table.MaxCount(), 2147483647);
        EXPECT_TRUE(table.Modified());
        EXPECT_FALSE(table.Sorted() || table.Unique() || table.Static() || table.KeepCapacity());
        // No block is allocated until the table needs a slot.
        EXPECT_EQ(table.Data(), nullptr);
    }
}

TEST(BaseTableGrowth, TheBlockGrowsInStepsOfDeltaAndShrinksOneChangeLate)
{
    IntTable table;
    for (int i = 0; i < 5; ++i)
        table.push_back(i);
    EXPECT_EQ(table.Count(), 5);
    // Five items round up to two steps of 4, so 8 slots.
    EXPECT_EQ(table.Capacity(), 8);
    EXPECT_EQ(table.HighWater(), 5);
    table.SetCount(1);
    EXPECT_EQ(table.Capacity(), 5) << "the former high water is kept for one change";
    // The first SetCount(1) brought the high water down to 1, so the same call now rounds 1 up to
    // a single step of 4.
    table.SetCount(1);
    EXPECT_EQ(table.Capacity(), 4);
}

TEST(BaseTableGrowth, KeepCapacityNeverShrinksTheBlock)
{
    IntTable table;
    table.SetKeepCapacity(true);
    for (int i = 0; i < 10; ++i)
        table.push_back(i);
    // The capacity settles on the high water of 10, not on a multiple of the step, and even a
    // count of 0 leaves it there.
    table.SetCount(2);
    table.SetCount(1);
    EXPECT_EQ(table.HighWater(), 10);
    EXPECT_EQ(table.Capacity(), 10) << "the block holds at least the largest count reached";
    table.SetCount(0);
    EXPECT_EQ(table.Capacity(), 10);
}

TEST(BaseTableGrowth, SetDeltaReallocatesForTheNewStep)
{
    IntTable table;
    for (int i = 0; i < 3; ++i)
        table.push_back(i);
    // Three items fit in one step of 10. A step of 0 would never grow the table, so it is taken as
    // 1 below.
    table.SetDelta(10);
    EXPECT_EQ(table.Delta(), 10);
    EXPECT_EQ(table.Capacity(), 10);
    table.SetDelta(0);
    EXPECT_EQ(table.Delta(), 1);
    EXPECT_EQ(table.values(), (std::vector<std::int32_t> { 0, 1, 2 }));
}

TEST(BaseTableGrowth, AppendingReallocatesRarelyWhileTheCapacityStillFollowsTheStep)
{
    // Ten thousand 4-byte items grow the capacity 2,500 times by the step of
    // 4 slots; the block behind it is re-allocated only when it runs out.
    for (bool isStatic : { false, true }) {
        IntTable table;
        table.SetStatic(isStatic);
        FailingAllocator counting(-1);
        for (std::int32_t i = 0; i < 10000; ++i) {
            table.push_back(i);
            // After i + 1 items the capacity is that count rounded up to a multiple of 4: i = 3
            // gives 4, i = 4 gives 8.
            ASSERT_EQ(table.Capacity(), (i + 4) / 4 * 4) << "static " << isStatic << " after " << i + 1;
        }
        // Thirty-two calls are allowed where a re-allocation at each step would need 2,500.
        EXPECT_LE(FailingAllocator::allocations(), 2 * 16) << "static " << isStatic;
        EXPECT_EQ(table[9999], 9999);
    }
}

TEST(BaseTableGrowth, WithoutRoomForTheSpareSlotsTheBlockGrowsByTheStepAlone)
{
    IntTable table;
    for (std::int32_t i = 0; i < 64; ++i)
        table.push_back(i);
    // The next growth would double the 256-byte block; blocks of 300 bytes
    // and more cannot be had, so the block grows to 68 and then 72 slots.
    FailingAllocator nothingLarge(0, 300);
    EXPECT_EQ(table.push_back(64), 64);
    EXPECT_EQ(table.Capacity(), 68);
    for (std::int32_t i = 65; i < 72; ++i)
        table.push_back(i);
    // 72 slots take 288 bytes, the last step that stays under the limit of 300.
    EXPECT_EQ(table.Capacity(), 72);
    EXPECT_THROW(table.push_back(72), ETableExpand) << "76 slots take 304 bytes";
    // The refused append must leave the count and the items as they were.
    EXPECT_EQ(table.Count(), 72);
    EXPECT_EQ(table[71], 71);
}

TEST(BaseTableGrowth, SlotsComingBackIntoTheCapacityStartZero)
{
    IntTable table;
    for (std::int32_t i = 1; i <= 12; ++i)
        table.push_back(i);
    // The first call leaves the capacity at the former high water of 12; the second rounds 5 up to
    // 8, which puts slots 8 to 11 outside the capacity while the block may still hold their old
    // bytes.
    table.SetCount(5);
    table.SetCount(5);
    ASSERT_EQ(table.Capacity(), 8);
    table.SetCount(12);
    for (std::int32_t i = 8; i < 12; ++i)
        EXPECT_EQ(table[i], 0) << "slot " << i << " kept the bytes of a former item";
}

TEST(BaseTableGrowth, AnAppendThatBringsSpareSlotsIntoTheCapacityZeroesThem)
{
    IntTable table;
    for (std::int32_t i = 1; i <= 12; ++i)
        table.push_back(i);
    table.SetCount(5);
    table.SetCount(5);
    ASSERT_EQ(table.Capacity(), 8);
    // These four appends fill slots 5 to 8. The last one takes the capacity from 8 to 12 and
    // writes only slot 8, so slots 9 to 11 must be zeroed on the way in or they would show 10, 11
    // and 12 again.
    for (std::int32_t i = 6; i <= 9; ++i)
        table.push_back(-i);
    ASSERT_EQ(table.Capacity(), 12) << "the ninth item takes the next step";
    EXPECT_EQ(table[8], -9);
    table.SetCount(12);
    for (std::int32_t i = 9; i < 12; ++i)
        EXPECT_EQ(table[i], 0) << "slot " << i << " kept the bytes of a former item";
}

TEST(BaseTableGrowth, AppendingAfterAShrinkFollowsTheCapacityRule)
{
    // Deleting one item keeps the former count as the capacity (5 of a step
    // of 4); the next append rounds up to the step again.
    IntTable table;
    for (std::int32_t i = 0; i < 5; ++i)
        table.push_back(i);
    table.Delete(4);
    ASSERT_EQ(table.Capacity(), 5);
    table.push_back(40);
    EXPECT_EQ(table.Capacity(), 8);
    EXPECT_EQ(table.values(), (std::vector<std::int32_t> { 0, 1, 2, 3, 40 }));
    EXPECT_EQ(table.LiveCount(), 5);
    EXPECT_EQ(table.HighWater(), 5);
    EXPECT_TRUE(table.Modified());
}

TEST(BaseTableItemSize, ChangingTheItemSizeReLaysPresentItems)
{
    TDataTable table(2);
    const std::uint16_t items[] = { 0x1111, 0x2222, 0x3333 };
    for (const auto& item : items)
        table.Add(&item);
    // Widening keeps each item's two bytes at the start of its slot, and the growth step is worked
    // out anew as 16 / 4.
    table.SetItemSize(4);
    EXPECT_EQ(table.Stride(), 4);
    EXPECT_EQ(table.Delta(), 4);
    for (int i = 0; i < 3; ++i) {
        std::uint16_t low = 0;
        std::memcpy(&low, table.ItemPtr(i), 2);
        EXPECT_EQ(low, items[i]) << i;
    }
    // Narrowing keeps the first byte of each item. Both bytes of the sample values are equal, so
    // the check holds in either byte order.
    table.SetItemSize(1);
    EXPECT_EQ(table.Stride(), 1);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(*static_cast<std::uint8_t*>(table.ItemPtr(i)), items[i] & 0xFF) << i;
}

TEST(BaseTableInsertion, InsertInAPlainTableShiftsTheFollowingItems)
{
    IntTable table;
    table.push_back(1);
    table.push_back(3);
    std::int32_t two = 2;
    EXPECT_EQ(table.Insert(1, &two), 1);
    std::int32_t zero = 0;
    EXPECT_EQ(table.Insert(0, &zero), 0);
    EXPECT_EQ(table.values(), (std::vector<std::int32_t> { 0, 1, 2, 3 }));
    EXPECT_EQ(table.LiveCount(), 4);
}

TEST(BaseTableInsertion, AnItemTakenFromTheTableItselfIsCopiedSafely)
{
    IntTable table;
    table.push_back(7);
    // The source lies in the very block that Add may have to re-allocate, so the item has to
    // survive the move before it is copied to its new slot.
    for (int i = 0; i < 40; ++i)
        table.Add(table.ItemPtr(0));
    EXPECT_EQ(table.values(), std::vector<std::int32_t>(41, 7));
}

TEST(BaseTableInsertion, MaxCountStopsTheTableWithItsNumberInTheMessage)
{
    IntTable table;
    table.SetMaxCount(2);
    table.push_back(1);
    table.push_back(2);
    // Caught by hand rather than with EXPECT_THROW because the message, with the limit in it, is
    // checked too.
    try {
        table.push_back(3);
        FAIL() << "a third item went in";
    } catch (const ETableMaxSize& error) {
        EXPECT_STREQ(
            error.what(), "The table cannot be expanded because it has the maximum number of items (2)");
    }
    EXPECT_EQ(table.values(), (std::vector<std::int32_t> { 1, 2 }));
}

TEST(BaseTableDeletion, DeleteItemsCallsFreeItemInAscendingOrderAndCloses)
{
    IntTable table;
    for (int i = 0; i < 6; ++i)
        table.push_back(i * 10);
    // The arguments are a first index and a number of items, so slots 1 to 3 go. A number of 0
    // further down frees nothing.
    table.DeleteItems(1, 3);
    EXPECT_EQ(table.freed, (std::vector<std::int32_t> { 10, 20, 30 }));
    EXPECT_EQ(table.values(), (std::vector<std::int32_t> { 0, 40, 50 }));
    EXPECT_EQ(table.LiveCount(), 3);
    table.DeleteItems(0, 0);
    EXPECT_EQ(table.freed.size(), 3u);
}

// Refuses to free one chosen value, to show what a deletion leaves behind when FreeItem raises
// halfway. The default of -1 matches none of the values the test stores.
class ThrowingFreeTable : public IntTable {
public:
    void FreeItem(std::int32_t index) override
    {
        // Logged before the check, so the item that is refused appears in the log as well.
        IntTable::FreeItem(index);
        if ((*this)[index] == failOn)
            throw Exception("FreeItem refuses");
    }
    std::int32_t failOn = -1;
};

TEST(BaseTableDeletion, AnErrorInFreeItemLeavesEverySlotInPlace)
{
    ThrowingFreeTable table;
    for (int i = 0; i < 4; ++i)
        table.push_back(i);
    table.failOn = 2;
    // Item 1 is freed, item 2 raises and item 3 is never reached. The items close up only after
    // all calls to FreeItem have succeeded, so no slot has moved yet, and the busy flag must not
    // stay set.
    EXPECT_THROW(table.DeleteItems(1, 3), Exception);
    EXPECT_EQ(table.values(), (std::vector<std::int32_t> { 0, 1, 2, 3 }));
    EXPECT_EQ(table.freed, (std::vector<std::int32_t> { 1, 2 }));
    EXPECT_FALSE(TableBusy);
    // With the refusal switched off, later freeing of item 2 cannot raise, the table's destruction
    // included.
    table.failOn = -1;
}

TEST(BaseTableReplace, ReplaceAndPut)
{
    IntTable table;
    table.push_back(1);
    table.push_back(2);
    std::int32_t nine = 9;
    table.Replace(1, &nine);
    EXPECT_EQ(table.freed, (std::vector<std::int32_t> { 2 }));
    // Put on an occupied slot frees the old item just as Replace does.
    table.Put(0, &nine);
    EXPECT_EQ(table.freed, (std::vector<std::int32_t> { 2, 1 }));
    std::int32_t five = 5;
    // Index 4 lies past the count of 2, so Put raises the count to 5, and slots 2 and 3 come in
    // without an item being given for them.
    table.Put(4, &five);
    EXPECT_EQ(table.Count(), 5);
    EXPECT_EQ(table[4], 5);
    EXPECT_EQ(table.freed.size(), 2u) << "the slot beyond the count held no item to free";
}

TEST(BaseTableMove, MoveShiftsTheItemsBetween)
{
    struct Case {
        std::int32_t from, to;
        std::vector<std::int32_t> expected;
    };
    // The second number is the item's final index. Moving 0 to 3 shifts items 1 to 3 down by one;
    // moving 4 to 1 shifts them up.
    const Case cases[]
        = { { 0, 3, { 1, 2, 3, 0, 4 } }, { 4, 1, { 0, 4, 1, 2, 3 } }, { 2, 2, { 0, 1, 2, 3, 4 } } };
    for (const Case& c : cases) {
        IntTable table;
        for (int i = 0; i < 5; ++i)
            table.push_back(i);
        table.Move(c.from, c.to);
        EXPECT_EQ(table.values(), c.expected) << c.from << " -> " << c.to;
    }
}

TEST(BaseTableSearch, UnsortedFindAndIndexOfCompareBytes)
{
    IntTable table;
    for (int v : { 5, 3, 5, 8 })
        table.push_back(v);
    // Starts at a value that no search here answers, so a Find that left the index alone would
    // show.
    std::int32_t index = 99;
    std::int32_t five = 5;
    std::int32_t four = 4;
    EXPECT_TRUE(table.Find(&five, index));
    EXPECT_EQ(index, 0);
    // FindNext searches on from behind the index it is given, so it passes the match at 0 and
    // stops at 2.
    EXPECT_TRUE(table.FindNext(&five, index));
    EXPECT_EQ(index, 2);
    EXPECT_FALSE(table.FindNext(&five, index));
    EXPECT_FALSE(table.Find(&four, index));
    EXPECT_EQ(index, -1);
    EXPECT_EQ(table.IndexOf(&five), 0);
    EXPECT_EQ(table.IndexOf(&four), -1);
}

TEST(BaseTableSearch, FindOnAnEmptyTable)
{
    IntTable table;
    std::int32_t index = 99;
    std::int32_t one = 1;
    EXPECT_FALSE(table.Find(&one, index));
    EXPECT_EQ(index, -1);
    table.SetSorted(true);
    EXPECT_FALSE(table.Find(&one, index));
    // Once the table is sorted the same miss answers 0, not -1, so the index alone does not tell a
    // miss from a hit.
    EXPECT_EQ(index, 0);
}

TEST(BaseTableIterate, IterateVisitsInEitherDirectionAndReportsItsPlace)
{
    struct Case {
        std::int32_t from, to;
        std::vector<std::int32_t> visited;
    };
    // Both ends are included, and a start above the end walks downwards.
    const Case cases[] = { { 3, 1, { 3, 2, 1 } }, { 2, 2, { 2 } }, { 0, 4, { 0, 1, 2, 3, 4 } } };
    for (const Case& c : cases) {
        IntTable table;
        for (int i = 0; i < 5; ++i)
            table.push_back(i * 100);
        std::vector<std::int32_t> visited;
        std::int32_t matches = -1;
        void* found = table.Iterate(
            c.from, c.to,
            [&](void* item) {
                EXPECT_EQ(IterTable, &table);
                EXPECT_EQ(item, table.ItemPtr(IterIndex));
                visited.push_back(IterIndex);
                // Each visit counts as a match, so the number of matches must equal the number of
                // visits.
                return true;
            },
            false, matches);
        EXPECT_EQ(visited, c.visited);
        EXPECT_EQ(matches, static_cast<std::int32_t>(c.visited.size()));
        EXPECT_EQ(found, nullptr) << "only FirstOnly answers an item";
    }
}

TEST(BaseTableIterate, FirstOnlyStopsAtTheFirstMatch)
{
    IntTable table;
    for (int v : { 1, 6, 7, 8 })
        table.push_back(v);
    std::int32_t matches = 0;
    int calls = 0;
    void* found = table.Iterate(
        0, 3,
        [&](void* item) {
            ++calls;
            std::int32_t v = 0;
            std::memcpy(&v, item, 4);
            return v > 5;
        },
        true, matches);
    // The action sees 1 and then 6, which matches; 7 and 8 would match too but are never offered.
    EXPECT_EQ(found, table.ItemPtr(1));
    EXPECT_EQ(matches, 1);
    EXPECT_EQ(calls, 2);
}

TEST(BaseTableIterate, NestedIterationsRestoreTheOuterPlace)
{
    IntTable outer;
    IntTable inner;
    for (int i = 0; i < 3; ++i) {
        outer.push_back(i);
        inner.push_back(i);
    }
    // Whatever an earlier iteration of this process left behind is put back.
    TBaseTable* const before = IterTable;
    std::vector<std::int32_t> outerIndices;
    // One nested walk runs over another table and one over the outer table itself. Each overwrites
    // the shared place and must put it back, or the index recorded afterwards would be wrong.
    outer.ForEach([&](void*) {
        inner.ForEach([&](void*) { return false; });
        outer.ForEach([&](void*) { return false; });
        EXPECT_EQ(IterTable, &outer);
        outerIndices.push_back(IterIndex);
        return false;
    });
    EXPECT_EQ(outerIndices, (std::vector<std::int32_t> { 0, 1, 2 }));
    EXPECT_EQ(IterTable, before);
}

TEST(BaseTableIterate, AnErrorInTheActionLeavesTheIterationStateWhereItFailed)
{
    IntTable table;
    for (int i = 0; i < 4; ++i)
        table.push_back(i);
    TBaseTable* const savedTable = IterTable;
    const std::int32_t savedIndex = IterIndex;
    EXPECT_THROW(table.ForEach([&](void*) -> bool {
        if (IterIndex == 2)
            throw Exception("stop");
        return false;
    }),
        Exception);
    // An error skips the restoring, so the shared place still names the item that failed.
    EXPECT_EQ(IterTable, &table);
    EXPECT_EQ(IterIndex, 2);
    // Put back by hand, since IterTable would otherwise keep pointing at a table that is destroyed
    // when this test ends.
    IterTable = savedTable;
    IterIndex = savedIndex;
}

TEST(BaseTableIterate, ForEachOnAnEmptyTableNeverCallsTheAction)
{
    IntTable table;
    int calls = 0;
    EXPECT_EQ(table.ForEach([&](void*) {
        ++calls;
        return true;
    }),
        0);
    EXPECT_EQ(calls, 0);
}

TEST(BaseTableClear, ClearFreesEveryItemAndTheBlock)
{
    IntTable table;
    for (int i = 0; i < 9; ++i)
        table.push_back(i);
    // Unlike SetCount(0) with the capacity kept, Clear gives the block back and resets the high
    // water.
    table.Clear();
    EXPECT_EQ(table.freed.size(), 9u);
    EXPECT_EQ(table.Count(), 0);
    EXPECT_EQ(table.Data(), nullptr);
    EXPECT_EQ(table.HighWater(), 0);
    EXPECT_TRUE(table.IsEmpty());
}

// Writes the freed values to a log owned by the caller, so that they can be read after the table
// is gone. The log must outlive the table.
class LoggingTable : public IntTable {
public:
    explicit LoggingTable(std::vector<std::int32_t>& log)
        : m_log(log)
    {
    }
    // The clearing has to start here: once this destructor has finished, virtual calls no longer
    // reach the FreeItem below and nothing more would be logged.
    ~LoggingTable() override { ClearForDestruction(); }
    void FreeItem(std::int32_t index) override { m_log.push_back((*this)[index]); }

private:
    std::vector<std::int32_t>& m_log;
};

TEST(BaseTableDestruction, DestructionFreesTheRemainingItemsInAscendingOrder)
{
    std::vector<std::int32_t> log;
    {
        LoggingTable table(log);
        table.SetKeepCapacity(true);
        for (int i = 0; i < 5; ++i)
            table.push_back(i);
        table.SetStatic(true);
        // In a static table the deletion leaves a hole at 2 and the other items stay put. Item 2
        // is therefore logged first, and destruction passes over the hole.
        table.Delete(2);
    }
    EXPECT_EQ(log, (std::vector<std::int32_t> { 2, 0, 1, 3, 4 }));
}

} // namespace
} // namespace kelvaro
