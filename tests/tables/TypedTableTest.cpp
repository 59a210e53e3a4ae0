/*
 * Checks the typed face over three kinds of table: a plain data table, a sorted one and one that
 * owns objects. Items go in through push_back and are read back by index, by iterator and through
 * the underlying table, so that both views must agree. The recurring distinction is between live
 * items, which size and iteration report, and slots, which Count and indices refer to.
 */
#include "tables/TObjectTable.h"
#include "tables/TTypedTable.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <vector>

namespace kelvaro {
namespace {

using namespace test;

struct Point {
    std::int16_t x;
    std::int16_t y;
    std::int32_t weight;
    bool operator==(const Point&) const = default;
};

TEST(TypedTable, PushBackIndexAndSizeFollowTheTableUnderneath)
{
    TTypedTable<Point> points;
    EXPECT_EQ(points.ItemSize(), sizeof(Point));
    EXPECT_TRUE(points.empty());
    EXPECT_EQ(points.push_back({ 1, 2, 30 }), 0);
    EXPECT_EQ(points.push_back({ 4, 5, 60 }), 1);
    EXPECT_EQ(points.size(), 2);
    EXPECT_EQ(points.Count(), 2);
    points[1].weight = 61;
    EXPECT_EQ(points[1], (Point { 4, 5, 61 }));
    const Point* raw = static_cast<const Point*>(points.ItemPtr(1));
    EXPECT_EQ(raw->weight, 61) << "the face writes the table's own slot";
    // This table is not static, so erasing slot 0 moves the second point down into it.
    points.erase(0);
    EXPECT_EQ(points.size(), 1);
    EXPECT_EQ(points[0], (Point { 4, 5, 61 }));
    points.clear();
    EXPECT_TRUE(points.empty());
    EXPECT_EQ(points.begin(), points.end());
}

TEST(TypedTable, IterationSkipsTheHolesOfAStaticTableAndGivesSlotIndices)
{
    TTypedTable<std::int32_t> table;
    table.SetStatic(true);
    for (std::int32_t v : { 10, 11, 12, 13, 14, 15 })
        table.push_back(v);
    // A static table keeps its slots in place, so these indices still mean the original items
    // after each erase.
    for (std::int32_t index : { 0, 2, 3 })
        table.erase(index);
    EXPECT_EQ(table.size(), 3);
    // Three live items remain, but Count still covers all six slots, holes included.
    EXPECT_EQ(table.Count(), 6);
    EXPECT_EQ(
        std::vector<std::int32_t>(table.begin(), table.end()), (std::vector<std::int32_t> { 11, 14, 15 }));
    std::vector<std::int32_t> indices;
    for (auto it = table.begin(); it != table.end(); ++it)
        indices.push_back(it.index());
    EXPECT_EQ(indices, (std::vector<std::int32_t> { 1, 4, 5 }));
    EXPECT_EQ(table.push_back(99), 0) << "the lowest hole is filled first";
    const TTypedTable<std::int32_t>& view = table;
    // The live items are now 99, 11, 14 and 15: three exceed 12, and the distance counts four
    // without the two remaining holes.
    EXPECT_EQ(std::count_if(view.begin(), view.end(), [](std::int32_t v) { return v > 12; }), 3);
    EXPECT_EQ(std::distance(view.begin(), view.end()), 4);
}

TEST(TypedTable, ASortedTablePutsEachItemWhereTheOrderSays)
{
    IntTable table;
    table.SetSorted(true);
    for (std::int32_t v : { 5, 1, 3 })
        table.push_back(v);
    // The table holds 1, 3, 5, so 2 lands in slot 1, and push_back returns that slot, not the last
    // one.
    EXPECT_EQ(table.push_back(2), 1);
    EXPECT_EQ(table.values(), (std::vector<std::int32_t> { 1, 2, 3, 5 }));
    table.erase(0);
    EXPECT_EQ(table.freed, (std::vector<std::int32_t> { 1 })) << "erase goes through FreeItem";
}

TEST(TypedTable, OverAnOwningObjectTableTheItemsArePointersThatTheTableFrees)
{
    TablesEnvironment env;
    {
        // The inner scope destroys the table while the environment still exists, and before the
        // final tally is read.
        TTypedTable<TTestItem*, TObjectTable> items(TObjectTable::OwningTag {}, nullptr);
        items.SetStatic(true);
        for (std::int32_t v : { 1, 2, 3 })
            items.push_back(new TTestItem(v));
        items.erase(1);
        // The destructor logs the value, which shows that erase deleted the object at once and not
        // at the end of the table's life.
        EXPECT_EQ(tally().destroyed, (std::vector<std::int32_t> { 2 }));
        std::vector<std::int32_t> values;
        for (TTestItem* item : items)
            values.push_back(item->value);
        EXPECT_EQ(values, (std::vector<std::int32_t> { 1, 3 }));
        // Item 3 is still in slot 2, because the static table left a hole at 1.
        EXPECT_EQ(items[2], items.GetObject(2));
    }
    // Zero means the table's destruction also freed the two items never erased.
    EXPECT_EQ(tally().alive, 0);
}

} // namespace
} // namespace kelvaro
