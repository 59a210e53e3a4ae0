/*
 * Checks that a sorted table keeps its order as items are added, that a search gives the first
 * match or the insertion point, and that a unique table admits no equal items. Results are held
 * against the standard sort and lower bound, and the exact search path against a reference search
 * written here. The two switches are linked: turning unique on also sorts, and turning sorted off
 * drops unique. Equal means that Compare gives 0, so items with different bytes can be duplicates.
 */
#include "tables/TDataTable.h"
#include "tables/TableErrors.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace kelvaro {
namespace {

using namespace test;

TEST(SortedTable, SwitchingSortedOnSortsAndAddKeepsTheOrder)
{
    IntTable table;
    for (int v : { 5, -3, 9, 0, 5, 12, -8 })
        table.push_back(v);
    table.SetSorted(true);
    EXPECT_EQ(table.values(), (std::vector<std::int32_t> { -8, -3, 0, 5, 5, 9, 12 }));
    std::int32_t four = 4;
    // With -8, -3 and 0 below it, 4 lands at 3. The table then has eight items, so 100 goes to 8.
    EXPECT_EQ(table.Insert(0, &four), 3) << "the index asked for plays no part";
    EXPECT_EQ(table.push_back(100), 8);
    EXPECT_EQ(table.push_back(-100), 0);
    const std::vector<std::int32_t> values = table.values();
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
    EXPECT_EQ(values.size(), 10u);
}

TEST(SortedTable, SortOrdersAnyInputLikeTheStandardSort)
{
    std::mt19937 generator(12345);
    for (int size : { 1, 2, 3, 10, 257, 2000 }) {
        // The draw includes both bounds, so a range of 3 has four distinct values and fills the
        // larger tables with duplicates.
        for (int range : { 3, 1000000 }) {
            IntTable table;
            std::vector<std::int32_t> expected;
            std::uniform_int_distribution<std::int32_t> draw(0, range);
            for (int i = 0; i < size; ++i) {
                expected.push_back(draw(generator));
                table.push_back(expected.back());
            }
            table.Sort();
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(table.values(), expected) << size << " items up to " << range;
        }
    }
}

TEST(SortedTable, FindAnswersTheFirstEqualItemOrTheInsertionPoint)
{
    IntTable table;
    table.SetSorted(true);
    for (int v : { 10, 20, 20, 20, 30 })
        table.push_back(v);
    struct Case {
        std::int32_t key;
        bool found;
        std::int32_t index;
    };
    // A missing key gives the index where it would go: 15 falls between 10 and 20, so 1, and 35
    // gives the count, 5. For 20, stored at 1 to 3, the first is answered.
    const Case cases[] = { { 5, false, 0 }, { 10, true, 0 }, { 15, false, 1 }, { 20, true, 1 },
        { 25, false, 4 }, { 30, true, 4 }, { 35, false, 5 } };
    for (const Case& c : cases) {
        std::int32_t index = -7;
        EXPECT_EQ(table.Find(&c.key, index), c.found) << c.key;
        EXPECT_EQ(index, c.index) << c.key;
    }
}

TEST(SortedTable, FindAgreesWithLowerBoundOnEverySize)
{
    for (int size = 0; size < 40; ++size) {
        IntTable table;
        table.SetSorted(true);
        std::vector<std::int32_t> items;
        for (int i = 0; i < size; ++i) {
            // Gives 0, 3, 5, 6, 9, 11, 12 and so on, ascending without duplicates but with gaps,
            // so the keys below both hit and miss.
            items.push_back(i * 2 + (i % 3 == 0 ? 0 : 1));
            table.push_back(items.back());
        }
        std::sort(items.begin(), items.end());
        for (std::int32_t key = -1; key <= size * 2 + 2; ++key) {
            std::int32_t index = -7;
            const bool found = table.Find(&key, index);
            const auto bound = std::lower_bound(items.begin(), items.end(), key);
            EXPECT_EQ(found, bound != items.end() && *bound == key) << size << "/" << key;
            EXPECT_EQ(index, bound - items.begin()) << size << "/" << key;
        }
    }
}

// An integer table that notes the slot of every probe of a search.
class ProbedTable : public TTypedTable<std::int32_t> {
public:
    // Turns the byte distance of b from the table's start into a slot number. This relies on the
    // search passing the key first and the stored item second. Calls made while the table is set
    // up are recorded too, so probes must be cleared before a search is measured.
    std::int32_t Compare(const void* a, const void* b) const override
    {
        const auto* data = static_cast<const std::uint8_t*>(Data());
        probes.push_back(static_cast<std::int32_t>((static_cast<const std::uint8_t*>(b) - data) / Stride()));
        const std::int32_t x = *static_cast<const std::int32_t*>(a);
        const std::int32_t y = *static_cast<const std::int32_t*>(b);
        return x < y ? -1 : x > y ? 1 : 0;
    }
    mutable std::vector<std::int32_t> probes;
};

// The three-way binary search as the table's rules give it, step by step.
bool referenceFind(const std::vector<std::int32_t>& v, std::int32_t key, bool unique, std::int32_t& index,
    std::vector<std::int32_t>& probes)
{
    const auto count = static_cast<std::int32_t>(v.size());
    auto compare = [&](std::int32_t slot) {
        probes.push_back(slot);
        return key < v[slot] ? -1 : key > v[slot] ? 1 : 0;
    };
    index = count;
    if (count == 0) {
        index = 0;
        return false;
    }
    std::int32_t l = 0;
    // Starts one past the last slot, so two items are probed at (0 + 2) / 2 = 1 first, not at 0.
    // Still m never reaches count: l would have to equal count, and the check on m == count - 1
    // returns before that.
    std::int32_t r = count;
    std::int32_t m = 0;
    while (l <= r) {
        m = (l + r) / 2;
        index = m;
        const std::int32_t c = compare(m);
        if (c == 0) {
            // Steps back to the first equal item, recording each comparison, also the one that
            // ends the walk. In {2, 2, 4} a search for 2 probes 1, then 0. A unique table has no
            // equal neighbours, so it skips this.
            if (!unique)
                while (index > 0 && compare(index - 1) == 0)
                    --index;
            return true;
        }
        if (c < 0) {
            if (m == 0) {
                index = 0;
                return false;
            }
            r = m - 1;
        } else {
            l = m + 1;
            // Nothing is left above m, so the key belongs just after it. In {10, 20, 30} a key of
            // 15 probes 1, then 0, and gets index 1.
            if (l > r || m == count - 1) {
                index = m + 1;
                return false;
            }
        }
    }
    // Reached when a smaller key has closed the range, so it belongs at m itself. In {10, 20, 30}
    // a key of 25 probes 1, then 2, and gets index 2.
    index = m;
    return false;
}

// Find and the search of a sorted Insert are written apart (one moves its
// bounds by branches, the other by masks); both must make the probes of the
// three-way search and give its answer, also on a table whose order Move has
// broken, where the answer depends on the probes made.
TEST(SortedTable, FindAndInsertProbeTheSlotsOfTheThreeWaySearch)
{
    std::mt19937 generator(1234);
    for (const bool unique : { false, true }) {
        for (const bool broken : { false, true }) {
            for (std::int32_t size = 0; size <= 70; ++size) {
                std::vector<std::int32_t> sorted;
                // The values are even numbers from 0 to 78, so odd keys are sure misses and sizes
                // above 40 must contain duplicates.
                for (std::int32_t i = 0; i < size; ++i)
                    sorted.push_back(static_cast<std::int32_t>(generator() % 40) * 2);
                std::sort(sorted.begin(), sorted.end());
                if (unique)
                    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
                ProbedTable table;
                for (const std::int32_t v : sorted)
                    table.push_back(v);
                table.SetSorted(true);
                table.SetUnique(unique);
                // Comes after sorting is switched on, since switching it on later would restore
                // the order. The values are read back afterwards, so the reference searches the
                // same broken order.
                if (broken && table.Count() > 1)
                    table.Move(0, table.Count() - 1);
                const std::vector<std::int32_t> values(table.begin(), table.end());
                // Every stored value, every value between two, and beyond both ends.
                for (std::int32_t key = -3; key <= 82; ++key) {
                    const auto where = ::testing::Message() << "size " << values.size() << " key " << key
                                                            << " unique " << unique << " broken " << broken;
                    std::int32_t expectedIndex = 0;
                    std::vector<std::int32_t> expectedProbes;
                    const bool expectedFound
                        = referenceFind(values, key, unique, expectedIndex, expectedProbes);
                    table.probes.clear();
                    std::int32_t index = -7;
                    const bool found = table.Find(&key, index);
                    ASSERT_EQ(found, expectedFound) << where;
                    ASSERT_EQ(index, expectedIndex) << where;
                    ASSERT_EQ(table.probes, expectedProbes) << where;

                    table.probes.clear();
                    // A duplicate is refused only after the full search. An accepted key is
                    // deleted again so that the next key meets the same items, and as the probes
                    // are checked after that, Delete must not call Compare either.
                    if (unique && expectedFound) {
                        ASSERT_THROW(table.Insert(0, &key), ETableDuplicate) << where;
                    } else {
                        ASSERT_EQ(table.Insert(0, &key), expectedIndex) << where;
                        table.Delete(expectedIndex);
                    }
                    ASSERT_EQ(table.probes, expectedProbes) << where;
                    ASSERT_EQ(std::vector<std::int32_t>(table.begin(), table.end()), values) << where;
                }
            }
        }
    }
}

TEST(SortedTable, ANewItemGoesBeforeTheItemsThatCompareEqual)
{
    KeyedTable table;
    table.SetSorted(true);
    // The values a, aPrime and later aSecond share the low half 0001 and differ in the high half:
    // they compare equal without being identical. The low half of b is 0002, so it sorts after
    // them.
    const std::int32_t a = 0x00010001;
    const std::int32_t aPrime = 0x00020001;
    const std::int32_t b = 0x00010002;
    table.push_back(a);
    table.push_back(b);
    table.push_back(aPrime);
    EXPECT_EQ(table.values(), (std::vector<std::int32_t> { aPrime, a, b }));
    EXPECT_EQ(table.IndexOf(&a), 1) << "IndexOf answers the identical item among the equal ones";
    const std::int32_t aSecond = 0x00030001;
    EXPECT_EQ(table.IndexOf(&aSecond), -1);
    std::int32_t index = 0;
    // Find stops at aPrime in slot 0 because it only compares. FindNext moves on to a in slot 1,
    // then fails because b in slot 2 differs.
    EXPECT_TRUE(table.Find(&a, index));
    EXPECT_EQ(index, 0);
    EXPECT_TRUE(table.FindNext(&a, index));
    EXPECT_EQ(index, 1);
    EXPECT_FALSE(table.FindNext(&a, index));
}

TEST(SortedTable, ReplaceIsRefusedWithoutFreeingAnything)
{
    IntTable table;
    table.push_back(1);
    table.SetSorted(true);
    std::int32_t two = 2;
    try {
        table.Replace(0, &two);
        FAIL() << "Replace went through on a sorted table";
    } catch (const ETableSortedNoReplace& error) {
        EXPECT_STREQ(error.what(), "You cannot use Replace on a sorted table");
    }
    // The table has one item, so index 5 is out of range too, but the refusal for a sorted table
    // must come first.
    EXPECT_THROW(table.Put(5, &two), ETableSortedNoReplace);
    EXPECT_TRUE(table.freed.empty());
    EXPECT_EQ(table.values(), (std::vector<std::int32_t> { 1 }));
}

TEST(UniqueTable, SwitchingUniqueOnRemovesDuplicatesThroughFreeItem)
{
    IntTable table;
    for (int v : { 2, 1, 3, 2, 1, 2 })
        table.push_back(v);
    table.SetUnique(true);
    EXPECT_TRUE(table.Sorted());
    EXPECT_EQ(table.values(), (std::vector<std::int32_t> { 1, 2, 3 }));
    // Sorted, the items are 1, 1, 2, 2, 2, 3. One of each stays, and the surplus 1 and two 2s are
    // freed in that order.
    EXPECT_EQ(table.freed, (std::vector<std::int32_t> { 1, 2, 2 }));
}

TEST(UniqueTable, ADuplicateIsRefusedAndTheTableUnchanged)
{
    IntTable table;
    table.SetUnique(true);
    table.push_back(4);
    table.push_back(2);
    try {
        table.push_back(4);
        FAIL() << "a duplicate went in";
    } catch (const ETableDuplicate& error) {
        EXPECT_STREQ(error.what(), "You are trying to add a duplicate item to the table");
    }
    EXPECT_EQ(table.values(), (std::vector<std::int32_t> { 2, 4 }));
    std::int32_t four = 4;
    EXPECT_EQ(table.IndexOf(&four), 1);
    std::int32_t index = 1;
    EXPECT_FALSE(table.FindNext(&four, index)) << "a unique table has no next match";
}

TEST(UniqueTable, SwitchingSortedOffAlsoSwitchesUniqueOff)
{
    IntTable table;
    table.SetUnique(true);
    table.SetSorted(false);
    EXPECT_FALSE(table.Unique());
    table.push_back(1);
    // Would raise ETableDuplicate if unique had outlived the sorted switch.
    EXPECT_NO_THROW(table.push_back(1));
}

TEST(BaseCompare, WithTheBaseCompareEveryItemIsEqual)
{
    TDataTable sorted(4);
    sorted.SetSorted(true);
    std::int32_t values[] = { 1, 2, 3 };
    // Each new item compares equal to those stored and goes before them, so the table ends as 3,
    // 2, 1.
    for (auto& v : values)
        EXPECT_EQ(sorted.Add(&v), 0);
    std::int32_t first = 0;
    std::memcpy(&first, sorted.ItemPtr(0), 4);
    EXPECT_EQ(first, 3);

    TDataTable unique(4);
    unique.SetUnique(true);
    unique.Add(&values[0]);
    // 1 and 2 differ in their bytes, but the base Compare finds them equal, so this unique table
    // can hold only one item.
    EXPECT_THROW(unique.Add(&values[1]), ETableDuplicate);
}

} // namespace
} // namespace kelvaro
