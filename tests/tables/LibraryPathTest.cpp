// A table of one of the library's own classes appends and deletes at the end
// on a path of its own, without the virtual calls; a descendant's table goes
// through them. These tests run the same operations on both kinds of table and
// require the same state after every step, down to the bytes of every slot in
// the capacity, and they require that a descendant's overrides are called.

#include "tables/MemoryRoutines.h"
#include "tables/TDataTable.h"
#include "tables/TObjectTable.h"
#include "tables/TPointerTable.h"
#include "tables/TableErrors.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace kelvaro {
namespace {

// A data table that counts the virtual calls made on it and otherwise does
// what the library does.
class CountingDataTable : public TDataTable {
public:
    using TDataTable::TDataTable;
    std::int32_t Insert(std::int32_t index, const void* item) override
    {
        ++inserts;
        return TDataTable::Insert(index, item);
    }
    void InsertAt(std::int32_t index, const void* item) override
    {
        ++insertAts;
        TDataTable::InsertAt(index, item);
    }
    void DeleteItems(std::int32_t index, std::int32_t n) override
    {
        ++deletes;
        TDataTable::DeleteItems(index, n);
    }
    int inserts = 0;
    int insertAts = 0;
    int deletes = 0;
};

// Everything a caller can see of a table, the bytes of every slot in the
// capacity included (slots coming into the capacity start zero).
struct Snapshot {
    std::int32_t count, liveCount, highWater, maxCount, freeHead;
    std::int64_t capacity;
    std::uint16_t delta, itemSize;
    std::int32_t stride;
    bool sorted, isStatic, keepCapacity, modified;
    std::vector<std::uint8_t> slots;
    bool operator==(const Snapshot&) const = default;
};

Snapshot snapshot(const TBaseTable& t)
{
    Snapshot s { t.Count(), t.LiveCount(), t.HighWater(), t.MaxCount(), t.FreeHead(), t.Capacity(), t.Delta(),
        t.ItemSize(), t.Stride(), t.Sorted(), t.Static(), t.KeepCapacity(), t.Modified(), {} };
    const auto* data = static_cast<const std::uint8_t*>(t.Data());
    if (data != nullptr)
        s.slots.assign(data, data + t.Capacity() * t.Stride());
    return s;
}

std::string describe(const Snapshot& s)
{
    return "count " + std::to_string(s.count) + " live " + std::to_string(s.liveCount) + " high water "
        + std::to_string(s.highWater) + " capacity " + std::to_string(s.capacity);
}

enum class Op {
    Add,
    AddOwnItem,
    DeleteLast,
    DeleteFirst,
    InsertFront,
    SetCount,
    KeepCapacity,
    MaxCount,
    Static,
    Sorted,
    Delta,
    ItemSize,
    Clear
};

struct Step {
    Op op;
    std::int32_t value = 0;
};

// Applies a step to a table; answers the index an Add gave, or the error's
// message, so that both tables can be held to the same answers.
std::string apply(TBaseTable& table, const Step& step, std::vector<std::uint8_t>& item)
{
    // The item follows the table's item size, which a step may change.
    item.assign(table.ItemSize(), 0);
    std::memcpy(item.data(), &step.value, std::min(item.size(), sizeof step.value));
    try {
        switch (step.op) {
        case Op::Add:
            return std::to_string(table.Add(item.data()));
        case Op::AddOwnItem:
            if (table.LiveCount() == 0 || table.Static())
                return std::to_string(table.Add(item.data()));
            return std::to_string(table.Add(table.ItemPtr(0)));
        case Op::DeleteLast:
            if (table.Count() > 0 && !table.IsFreeSlot(table.Count() - 1))
                table.Delete(table.Count() - 1);
            break;
        case Op::DeleteFirst:
            if (table.Count() > 0 && !table.IsFreeSlot(0))
                table.Delete(0);
            break;
        case Op::InsertFront:
            return std::to_string(table.Insert(0, item.data()));
        case Op::SetCount:
            if (!table.Static())
                table.SetCount(step.value);
            break;
        case Op::KeepCapacity:
            table.SetKeepCapacity(step.value != 0);
            break;
        case Op::MaxCount:
            table.SetMaxCount(step.value);
            break;
        case Op::Static:
            table.SetStatic(step.value != 0);
            break;
        case Op::Sorted:
            table.SetSorted(step.value != 0);
            break;
        case Op::Delta:
            table.SetDelta(static_cast<std::uint16_t>(step.value));
            break;
        case Op::ItemSize:
            table.SetItemSize(static_cast<std::uint16_t>(step.value));
            break;
        case Op::Clear:
            table.Clear();
            break;
        }
    } catch (const ETableException& error) {
        return error.what();
    }
    return {};
}

// Runs the steps on a data table and on a counting one, comparing after each.
void expectSameState(std::uint16_t itemSize, const std::vector<Step>& steps, const std::string& name)
{
    TDataTable library(itemSize);
    CountingDataTable descendant(itemSize);
    std::vector<std::uint8_t> item(itemSize);
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const std::string a = apply(library, steps[i], item);
        const std::string b = apply(descendant, steps[i], item);
        ASSERT_EQ(a, b) << name << ", item size " << itemSize << ", step " << i;
        const Snapshot sa = snapshot(library);
        const Snapshot sb = snapshot(descendant);
        ASSERT_TRUE(sa == sb) << name << ", item size " << itemSize << ", step " << i << ": library "
                              << describe(sa) << ", descendant " << describe(sb);
    }
}

std::vector<Step> repeated(Op op, int times, std::int32_t first = 1)
{
    std::vector<Step> steps;
    for (int i = 0; i < times; ++i)
        steps.push_back({ op, first + i });
    return steps;
}

std::vector<Step> joined(std::initializer_list<std::vector<Step>> parts)
{
    std::vector<Step> all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

TEST(LibraryPath, AppendsAndDeletionsAtTheEndLeaveTheSameTableAsTheVirtualCalls)
{
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        { "appends across many growth steps and re-allocations", repeated(Op::Add, 300) },
        { "appends, every item deleted from the end, appends again",
            joined({ repeated(Op::Add, 200), repeated(Op::DeleteLast, 200), repeated(Op::Add, 50) }) },
        { "a shrink by SetCount brings slots of former items back into the capacity",
            joined({ repeated(Op::Add, 40), { { Op::SetCount, 5 }, { Op::SetCount, 5 } },
                repeated(Op::Add, 30), { { Op::SetCount, 60 } } }) },
        { "deleting one item keeps the former count as the capacity",
            joined({ repeated(Op::Add, 9), { { Op::DeleteLast } }, repeated(Op::Add, 3) }) },
        { "appends and deletions taking turns",
            joined({ repeated(Op::Add, 17),
                { { Op::DeleteLast }, { Op::Add, 5 }, { Op::DeleteLast }, { Op::DeleteLast }, { Op::Add, 6 },
                    { Op::Add, 7 } } }) },
        { "keeping the capacity, and no longer",
            joined({ repeated(Op::Add, 20), { { Op::KeepCapacity, 1 } }, repeated(Op::DeleteLast, 15),
                repeated(Op::Add, 5), { { Op::KeepCapacity, 0 } }, repeated(Op::Add, 12),
                repeated(Op::DeleteLast, 30), repeated(Op::Add, 4) }) },
        { "the maximum count refuses the append",
            joined({ repeated(Op::Add, 6), { { Op::MaxCount, 9 } }, repeated(Op::Add, 5),
                { { Op::MaxCount, 20 } }, repeated(Op::Add, 5) }) },
        { "a static table reuses its holes and drops trailing ones",
            joined({ repeated(Op::Add, 10), { { Op::Static, 1 }, { Op::DeleteFirst } }, repeated(Op::Add, 3),
                repeated(Op::DeleteLast, 4), { { Op::Static, 0 } }, repeated(Op::Add, 6) }) },
        { "cleared and filled again",
            joined({ repeated(Op::Add, 33), { { Op::Clear } }, repeated(Op::Add, 33) }) },
        { "an item handed over from the table's own block",
            joined({ repeated(Op::Add, 3), repeated(Op::AddOwnItem, 40) }) },
        { "a new growth step between appends",
            joined({ repeated(Op::Add, 10), { { Op::Delta, 7 } }, repeated(Op::Add, 30), { { Op::Delta, 1 } },
                repeated(Op::Add, 5), repeated(Op::DeleteLast, 12) }) },
        { "sorted by the base order between appends",
            joined({ repeated(Op::Add, 10), { { Op::Sorted, 1 } }, repeated(Op::Add, 4),
                { { Op::Sorted, 0 } }, repeated(Op::Add, 10) }) },
        { "the item size changed between appends, to and from the sizes with windows of their own",
            joined({ repeated(Op::Add, 20), { { Op::ItemSize, 4 } }, repeated(Op::Add, 20),
                { { Op::ItemSize, 16 } }, repeated(Op::Add, 20), { { Op::ItemSize, 24 } },
                repeated(Op::Add, 5), { { Op::ItemSize, 16 } }, repeated(Op::Add, 5),
                repeated(Op::DeleteLast, 8), repeated(Op::Add, 3) }) },
        { "insertions at the front between appends",
            joined({ repeated(Op::Add, 7), repeated(Op::InsertFront, 3), repeated(Op::Add, 20) }) },
    };
    for (const Case& c : cases)
        for (const std::uint16_t itemSize : { 1, 3, 4, 8, 16, 24 })
            expectSameState(itemSize, c.steps, c.name);
}

TEST(LibraryPath, AMixOfEveryOperationLeavesTheSameTableAsTheVirtualCalls)
{
    // Weighted towards appends and deletions at the end, so that the table
    // grows large enough to re-allocate and shrink several times.
    std::mt19937 generator(2027);
    std::vector<Step> steps;
    for (int i = 0; i < 6000; ++i) {
        const auto r = static_cast<int>(generator() % 100);
        const auto value = static_cast<std::int32_t>(generator() % 1000);
        if (r < 55)
            steps.push_back({ Op::Add, value });
        else if (r < 85)
            steps.push_back({ Op::DeleteLast });
        else if (r < 88)
            steps.push_back({ Op::AddOwnItem });
        else if (r < 90)
            steps.push_back({ Op::DeleteFirst });
        else if (r < 92)
            steps.push_back({ Op::InsertFront, value });
        else if (r < 94)
            steps.push_back({ Op::SetCount, value % 300 });
        else if (r < 96)
            steps.push_back({ Op::KeepCapacity, value % 2 });
        else if (r < 97)
            steps.push_back({ Op::MaxCount, value % 2 == 0 ? 2147483647 : 200 + value % 200 });
        else if (r < 98)
            steps.push_back({ Op::Static, value % 2 });
        else if (r < 99)
            steps.push_back(
                value % 3 == 0 ? Step { Op::Sorted, value % 2 } : Step { Op::Delta, 1 + value % 9 });
        else
            steps.push_back({ Op::Clear });
    }
    for (const std::uint16_t itemSize : { 4, 16, 5 })
        expectSameState(itemSize, steps, "mixed");
}

TEST(LibraryPath, ADescendantsOverridesOfInsertAndDeleteItemsAreCalled)
{
    CountingDataTable table(4);
    for (std::int32_t i = 0; i < 100; ++i)
        ASSERT_EQ(table.Add(&i), i);
    EXPECT_EQ(table.inserts, 100) << "every Add calls the descendant's Insert";
    EXPECT_EQ(table.insertAts, 100) << "every Insert calls the descendant's InsertAt";
    for (std::int32_t i = 99; i >= 0; --i)
        table.Delete(i);
    EXPECT_EQ(table.deletes, 100) << "every Delete calls the descendant's DeleteItems";
    EXPECT_EQ(table.Count(), 0);
}

// A descendant of the object table, as the sound bank's table is one.
class CountingObjectTable : public TObjectTable {
public:
    CountingObjectTable()
        : TObjectTable(OwningTag {}, nullptr)
    {
    }
    std::int32_t Insert(std::int32_t index, const void* item) override
    {
        ++inserts;
        return TObjectTable::Insert(index, item);
    }
    int inserts = 0;
};

TEST(LibraryPath, ADescendantOfTheObjectTableHasItsInsertCalled)
{
    CountingObjectTable table;
    table.SetStatic(true);
    for (int i = 0; i < 5; ++i) {
        TObject* object = new TObject;
        ASSERT_EQ(table.Add(&object), i);
    }
    EXPECT_EQ(table.inserts, 5);
}

// The sizes of the blocks the tables ask for while it is installed: what the
// snapshots above cannot show, how large the allocation behind a table is.
class BlockSizeRecorder {
public:
    BlockSizeRecorder()
        : m_previous(setReallocFunction(&BlockSizeRecorder::record))
    {
        sizes().clear();
    }
    ~BlockSizeRecorder() { setReallocFunction(m_previous); }
    BlockSizeRecorder(const BlockSizeRecorder&) = delete;
    BlockSizeRecorder& operator=(const BlockSizeRecorder&) = delete;
    static std::vector<std::size_t>& sizes()
    {
        static std::vector<std::size_t> recorded;
        return recorded;
    }

private:
    static void* record(void* block, std::size_t newSize)
    {
        sizes().push_back(newSize);
        if (newSize == 0) {
            std::free(block);
            return nullptr;
        }
        return std::realloc(block, newSize);
    }
    ReallocFunction m_previous = nullptr;
};

TEST(LibraryPath, FillingAndEmptyingFromTheEndReallocatesTheBlockAsTheVirtualCallsDo)
{
    // The library's path grows the block when the append window ends and
    // shrinks it when deleting the last item takes the capacity to a small
    // part of the allocation; a descendant's table does both through
    // InsertAt and DeleteItems. Both must ask for the same blocks, in the
    // same order, and an emptied table must hold a small block again.
    for (const std::uint16_t itemSize : { 1, 4, 16, 24 }) {
        std::vector<std::size_t> seen[2];
        for (int kind = 0; kind < 2; ++kind) {
            BlockSizeRecorder recorder;
            {
                TDataTable library(itemSize);
                CountingDataTable descendant(itemSize);
                TBaseTable& table = kind == 0 ? static_cast<TBaseTable&>(library) : descendant;
                const std::vector<std::uint8_t> item(itemSize, 0x5a);
                for (int i = 0; i < 1000; ++i)
                    table.Add(item.data());
                while (table.Count() > 1)
                    table.Delete(table.Count() - 1);
            }
            seen[kind] = BlockSizeRecorder::sizes();
        }
        EXPECT_EQ(seen[0], seen[1]) << "item size " << itemSize;
        // The last block asked for before the table's destruction frees it
        // holds a few slots, not the thousand of the full table.
        ASSERT_GE(seen[0].size(), 2u);
        EXPECT_EQ(seen[0].back(), 0u);
        EXPECT_LT(seen[0][seen[0].size() - 2], 100u * itemSize) << "item size " << itemSize;
    }
}

TEST(LibraryPath, TheLibrarysOwnTablesStillAppendAndDeleteAtTheEnd)
{
    // The pointer and object tables take the library's path as the data table
    // does; an owning object table still frees what it deletes.
    TPointerTable pointers(8);
    TObjectTable objects;
    for (std::int64_t i = 0; i < 50; ++i) {
        ASSERT_EQ(pointers.Add(&i), i);
        TObject* none = nullptr;
        ASSERT_EQ(objects.Add(&none), i);
    }
    pointers.Delete(49);
    objects.Delete(49);
    EXPECT_EQ(pointers.Count(), 49);
    EXPECT_EQ(objects.Count(), 49);
    std::int64_t last = 0;
    std::memcpy(&last, pointers.ItemPtr(48), sizeof last);
    EXPECT_EQ(last, 48);
}

} // namespace
} // namespace kelvaro
