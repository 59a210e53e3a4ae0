/*
 * Exercises tables in static mode, where deleting an inner slot leaves a hole and the other items
 * keep their indices. The holes form a linked list inside the slots themselves: FreeHead gives the
 * first hole, a hole's own four bytes hold the index of the next, and -1 ends the chain. The
 * fixture turns static mode on before a test body runs, and expectConsistent compares that chain
 * with a scan by IsFreeSlot, so the two records of the holes check each other. Further tests cover
 * leaving static mode, items narrower than a link, nested deletions and a seeded random run beside
 * a simple model.
 */
#include "tables/TDataTable.h"
#include "tables/TableErrors.h"
#include "tables/TableModule.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>

namespace kelvaro {
namespace {

using namespace test;

// The chain as it is threaded through the holes, from FreeHead on.
std::vector<std::int32_t> chainOf(const IntTable& table)
{
    std::vector<std::int32_t> chain;
    // The size bound ends the walk when a damaged chain loops back on itself, so the test fails on
    // a comparison instead of hanging.
    for (std::int32_t hole = table.FreeHead(); hole != -1 && chain.size() <= 100000; hole = table[hole])
        chain.push_back(hole);
    return chain;
}

// Collects the holes by index, so the result is ascending by construction. Comparing it with
// chainOf therefore checks the order of the chain as well as its members.
std::vector<std::int32_t> holesOf(const IntTable& table)
{
    std::vector<std::int32_t> holes;
    for (std::int32_t i = 0; i < table.Count(); ++i)
        if (table.IsFreeSlot(i))
            holes.push_back(i);
    return holes;
}

class StaticTable : public ::testing::Test {
protected:
    void SetUp() override { table.SetStatic(true); }
    // Every hole is in the chain exactly once, in ascending order.
    void expectConsistent()
    {
        EXPECT_EQ(chainOf(table), holesOf(table));
        EXPECT_EQ(table.LiveCount(), table.Count() - static_cast<std::int32_t>(holesOf(table).size()));
        // An empty table has no last slot, and Count() - 1 would ask about index -1.
        if (table.Count() > 0) {
            EXPECT_FALSE(table.IsFreeSlot(table.Count() - 1)) << "the last slot is never a hole";
        }
    }
    IntTable table;
};

TEST_F(StaticTable, DeleteInsideLeavesAHoleThatTheNextAddFills)
{
    EXPECT_EQ(table.push_back(0xA), 0);
    EXPECT_EQ(table.push_back(0xB), 1);
    EXPECT_EQ(table.push_back(0xC), 2);
    // Slot 2 is still live and must keep its index, so the count stays 3 and slot 1 becomes a
    // hole.
    table.Delete(1);
    EXPECT_EQ(table.Count(), 3);
    EXPECT_EQ(table.LiveCount(), 2);
    EXPECT_EQ(table.FreeHead(), 1);
    EXPECT_TRUE(table.IsFreeSlot(1));
    // push_back answers the index it filled, here the hole at 1 and not the end at 3.
    EXPECT_EQ(table.push_back(0xD), 1);
    EXPECT_EQ(table.values(), (std::vector<std::int32_t> { 0xA, 0xD, 0xC }));
    expectConsistent();
}

TEST_F(StaticTable, DeletingTheLastSlotAlsoDropsTheHolesBeforeIt)
{
    table.push_back(0xA);
    table.push_back(0xB);
    table.push_back(0xC);
    table.Delete(2);
    EXPECT_EQ(table.Count(), 2);
    table.Delete(0);
    EXPECT_EQ(table.FreeHead(), 0);
    // Slot 1 is the last slot by now. Removing it leaves hole 0 at the end, which is dropped as
    // well, so the count falls from 2 to 0 and the chain is empty.
    table.Delete(1);
    EXPECT_EQ(table.Count(), 0);
    EXPECT_EQ(table.LiveCount(), 0);
    EXPECT_EQ(table.FreeHead(), -1);
}

TEST_F(StaticTable, TrailingHolesAreCutFromTheEndOfTheChain)
{
    for (int i = 0; i < 8; ++i)
        table.push_back(i);
    // Slot 3 is deleted last but has to be linked between 1 and 5, because the chain is kept in
    // index order.
    for (int i : { 1, 5, 6, 3 })
        table.Delete(i);
    EXPECT_EQ(chainOf(table), (std::vector<std::int32_t> { 1, 3, 5, 6 }));
    // Removing slot 7 brings holes 6 and 5 to the end, and both go with it. Slot 4 is live, so the
    // count stops at 5 and hole 3 becomes the end of the chain.
    table.Delete(7);
    EXPECT_EQ(table.Count(), 5);
    EXPECT_EQ(chainOf(table), (std::vector<std::int32_t> { 1, 3 }));
    expectConsistent();
}

TEST_F(StaticTable, HolesAreReusedLowestFirstWhateverTheDeletionOrder)
{
    for (int i = 0; i < 10; ++i)
        table.push_back(i);
    for (int i : { 7, 2, 5, 0 })
        table.Delete(i);
    expectConsistent();
    std::vector<std::int32_t> reused;
    // Four holes serve the first four additions; the fifth finds the chain empty and appends at
    // index 10.
    for (int i = 0; i < 5; ++i)
        reused.push_back(table.push_back(100 + i));
    EXPECT_EQ(reused, (std::vector<std::int32_t> { 0, 2, 5, 7, 10 }));
    expectConsistent();
}

TEST_F(StaticTable, DeletingARunInsideMakesEachSlotAHole)
{
    for (int i = 0; i < 8; ++i)
        table.push_back(i);
    table.Delete(6);
    // The run 2 to 4 must be linked in front of the existing hole 6. The item values equal their
    // indices here, so freed shows the order of freeing: 6 first, then the run upwards.
    table.DeleteItems(2, 3);
    EXPECT_EQ(chainOf(table), (std::vector<std::int32_t> { 2, 3, 4, 6 }));
    EXPECT_EQ(table.freed, (std::vector<std::int32_t> { 6, 2, 3, 4 }));
    expectConsistent();
}

TEST_F(StaticTable, SlotsAddedOverAKeptBlockAreNotHoles)
{
    table.SetKeepCapacity(true);
    for (int i = 0; i < 8; ++i)
        table.push_back(i);
    table.Delete(5);
    table.Delete(6);
    // Slots 5 and 6 are holes at this point, so deleting the last slot cuts all three and the
    // count drops to 5.
    table.Delete(7);
    ASSERT_EQ(table.Count(), 5);
    std::int32_t v = 42;
    // Put beyond the end raises the count from 5 to 8. Slots 5 and 6 come back without being
    // written and must count as live, although they were holes before the cut.
    table.Put(7, &v);
    EXPECT_EQ(table.Count(), 8);
    EXPECT_FALSE(table.IsFreeSlot(5));
    EXPECT_FALSE(table.IsFreeSlot(6));
    EXPECT_EQ(table.LiveCount(), 8);
    expectConsistent();
}

TEST_F(StaticTable, InsertBelowTheCountIsRefusedButAtTheCountItAppends)
{
    table.push_back(1);
    std::int32_t two = 2;
    // A plain try block is used because the message is checked as well as the type.
    try {
        table.Insert(0, &two);
        FAIL() << "Insert(0) went through on a static table";
    } catch (const ETableStaticNoInsert& error) {
        EXPECT_STREQ(error.what(), "You cannot use Insert on a static table");
    }
    // Inserting at the count shifts no existing item, so indices stay stable and static mode
    // allows it.
    EXPECT_EQ(table.Insert(table.Count(), &two), 1);
    EXPECT_EQ(table.values(), (std::vector<std::int32_t> { 1, 2 }));
}

TEST_F(StaticTable, MaxCountAppliesEvenWhenAHoleCouldBeReused)
{
    table.SetMaxCount(2);
    table.push_back(1);
    table.push_back(2);
    table.Delete(0);
    // The limit is compared with the slot count, still 2, and not with the one live item. The
    // refused addition must leave hole 0 and the live count as they were.
    EXPECT_THROW(table.push_back(3), ETableMaxSize);
    EXPECT_EQ(table.FreeHead(), 0);
    EXPECT_EQ(table.LiveCount(), 1);
}

TEST_F(StaticTable, SwitchingStaticOffCompactsWithoutFreeing)
{
    for (int v : { 9, 0xA, 8, 0xB })
        table.push_back(v);
    table.Delete(0);
    table.Delete(2);
    // Forgets the two deletions above, so anything recorded from here on was freed by the switch
    // itself.
    table.freed.clear();
    // 0xA moves from slot 1 to 0 and 0xB from slot 3 to 1, so indices taken in static mode no
    // longer hold afterwards.
    table.SetStatic(false);
    EXPECT_EQ(table.values(), (std::vector<std::int32_t> { 0xA, 0xB }));
    EXPECT_EQ(table.Count(), 2);
    EXPECT_EQ(table.LiveCount(), 2);
    EXPECT_TRUE(table.freed.empty());
    EXPECT_EQ(table.FreeBits(), nullptr);
}

TEST_F(StaticTable, ClearFreesLiveItemsOnlyAndStaysStatic)
{
    for (int i = 0; i < 5; ++i)
        table.push_back(i);
    table.Delete(1);
    table.Delete(3);
    table.freed.clear();
    table.Clear();
    // Slots 1 and 3 hold chain links and not items, so passing them to FreeItem would free
    // something that is not there.
    EXPECT_EQ(table.freed, (std::vector<std::int32_t> { 0, 2, 4 }));
    EXPECT_TRUE(table.Static());
    EXPECT_EQ(table.FreeHead(), -1);
    EXPECT_EQ(table.Count(), 0);
    EXPECT_EQ(table.push_back(7), 0);
}

TEST_F(StaticTable, IterateAndFindSkipHoles)
{
    for (int i = 0; i < 4; ++i)
        table.push_back(i);
    table.Delete(1);
    std::vector<std::int32_t> visited;
    EXPECT_EQ(table.ForEach([&](void*) {
        // The callback's argument carries no index, so the slot being visited is read from
        // IterIndex.
        visited.push_back(IterIndex);
        return true;
    }),
        3);
    EXPECT_EQ(visited, (std::vector<std::int32_t> { 0, 2, 3 }));
    // Slot 1 holds the chain's link -1 now; a search for -1 must not find the hole.
    std::int32_t minusOne = -1;
    std::int32_t index = 0;
    EXPECT_FALSE(table.Find(&minusOne, index));
    EXPECT_EQ(table.IndexOf(&minusOne), -1);
}

TEST(StaticTableStride, NarrowItemsGetFourByteSlotsWhileStatic)
{
    TDataTable table(1);
    for (std::uint8_t v : { 1, 2, 3 })
        table.Add(&v);
    // A link needs four bytes, so the one-byte items already stored must move from offsets 0, 1
    // and 2 to 0, 4 and 8, while the item size stays 1.
    table.SetStatic(true);
    EXPECT_EQ(table.Stride(), 4);
    EXPECT_EQ(table.ItemSize(), 1);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(*static_cast<std::uint8_t*>(table.ItemPtr(i)), i + 1);
    table.Delete(1);
    std::uint8_t v = 9;
    EXPECT_EQ(table.Add(&v), 1);
    table.SetStatic(false);
    EXPECT_EQ(table.Stride(), 1) << "without a chain the slots are laid out at the item size again";
    EXPECT_EQ(*static_cast<std::uint8_t*>(table.ItemPtr(1)), 9);
    EXPECT_EQ(*static_cast<std::uint8_t*>(table.ItemPtr(2)), 3);
}

TEST(StaticTableModes, StaticAndSortedExcludeEachOther)
{
    IntTable table;
    for (int v : { 3, 1, 2 })
        table.push_back(v);
    // Uniqueness brings sorting with it. Sorting moves items while static mode keeps their
    // indices, so turning either mode on below turns the other off.
    table.SetUnique(true);
    EXPECT_TRUE(table.Sorted());
    table.SetStatic(true);
    EXPECT_FALSE(table.Sorted());
    EXPECT_FALSE(table.Unique());
    table.SetSorted(true);
    EXPECT_FALSE(table.Static());
    EXPECT_EQ(table.values(), (std::vector<std::int32_t> { 1, 2, 3 }));
}

// An owned table freed from inside another table's deletion runs its own
// deletions; the outer deletion must still keep its live count right.
class NestingTable : public IntTable {
public:
    // The inner table is a plain IntTable, so its own deletions do not come back into this
    // override and recurse.
    void FreeItem(std::int32_t) override
    {
        IntTable inner;
        inner.SetStatic(true);
        inner.push_back(1);
        inner.push_back(2);
        inner.Delete(0);
        inner.Clear();
    }
};

TEST(StaticTableNesting, ADeletionInsideFreeItemDoesNotUpsetTheOuterLiveCount)
{
    NestingTable table;
    table.SetStatic(true);
    for (int i = 0; i < 4; ++i)
        table.push_back(i);
    // Takes the path that shortens the table; the deletion of slot 0 below takes the one that
    // leaves a hole. Both call FreeItem and so run the nested deletions.
    table.Delete(3);
    EXPECT_EQ(table.Count(), 3);
    EXPECT_EQ(table.LiveCount(), 3);
    table.Delete(2);
    table.Delete(0);
    EXPECT_EQ(table.LiveCount(), 1);
    // The flag belongs to no single table, so inner and outer deletions share it, and it must be
    // down again once the outermost one is done.
    EXPECT_FALSE(TableBusy);
}

} // namespace
} // namespace kelvaro

namespace kelvaro {
namespace {

using namespace test;

// Random additions and deletions (single and in runs) beside a model in
// which a deleted index stays free and the lowest free index is reused.
TEST(StaticTableModel, RandomAddsAndDeletesMatchAModelOfStableIndices)
{
    // The fixed seed repeats the same sequence in each run, so a reported step number leads back
    // to the same state.
    std::mt19937 generator(7);
    IntTable table;
    table.SetStatic(true);
    // An empty optional stands for a hole.
    std::vector<std::optional<std::int32_t>> model;
    for (int step = 0; step < 4000; ++step) {
        const int choice = static_cast<int>(generator() % 10);
        std::vector<std::int32_t> live;
        for (std::size_t i = 0; i < model.size(); ++i)
            if (model[i])
                live.push_back(static_cast<std::int32_t>(i));
        // Of ten outcomes, five add, four delete one slot and one deletes a run. Adding when
        // nothing is live also keeps the modulo by live.size() below from dividing by zero.
        if (choice < 5 || live.empty()) {
            const auto value = static_cast<std::int32_t>(generator() % 100000);
            auto free = std::find(model.begin(), model.end(), std::nullopt);
            // With no hole, find answers end() and the difference is the append index: a model of
            // value, hole, value gives 1, two values give 2. It is taken before push_back, which
            // may invalidate the iterator.
            const auto expected = static_cast<std::int32_t>(free - model.begin());
            if (free == model.end())
                model.push_back(value);
            else
                *free = value;
            ASSERT_EQ(table.push_back(value), expected) << "step " << step;
        } else if (choice < 9) {
            const std::int32_t index = live[generator() % live.size()];
            table.Delete(index);
            model[static_cast<std::size_t>(index)].reset();
        } else {
            // A run of live slots.
            const std::int32_t start = live[generator() % live.size()];
            std::int32_t end = start;
            // Stops at a hole or the end of the model, and after at most six slots.
            while (end + 1 < static_cast<std::int32_t>(model.size())
                && model[static_cast<std::size_t>(end + 1)] && end - start < 5)
                ++end;
            table.DeleteItems(start, end - start + 1);
            for (std::int32_t i = start; i <= end; ++i)
                model[static_cast<std::size_t>(i)].reset();
        }
        // The table never ends in a hole, so the model drops its trailing empty entries too;
        // value, hole, hole shrinks to one slot.
        while (!model.empty() && !model.back())
            model.pop_back();
        ASSERT_EQ(table.Count(), static_cast<std::int32_t>(model.size())) << "step " << step;
        std::vector<std::int32_t> holes;
        for (std::size_t i = 0; i < model.size(); ++i) {
            if (!model[i]) {
                holes.push_back(static_cast<std::int32_t>(i));
                ASSERT_TRUE(table.IsFreeSlot(static_cast<std::int32_t>(i))) << "step " << step;
            } else {
                ASSERT_EQ(table[static_cast<std::int32_t>(i)], *model[i]) << "step " << step;
            }
        }
        ASSERT_EQ(chainOf(table), holes) << "step " << step;
        ASSERT_EQ(table.LiveCount(), table.Count() - static_cast<std::int32_t>(holes.size()));
    }
}

} // namespace
} // namespace kelvaro
