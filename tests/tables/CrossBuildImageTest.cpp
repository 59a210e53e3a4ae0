// Stored object tables are the same file on every build: the committed images
// were written by the 64-bit build and by a 32-bit build from before object
// references were stored at one width (item size 4, growth step 4). Every build
// loads all of them, and stores exactly the 64-bit image.
#include "tables/TObjectTable.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>

namespace kelvaro {
namespace {

using namespace test;

Bytes committedImage(const std::string& name)
{
    const std::filesystem::path path = std::filesystem::path(KELVARO_TABLE_IMAGES) / name;
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in.good()) << path.string();
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

// Three objects of two classes, each stored with its class.
void fillMixed(TObjectTable& table)
{
    TObject* objects[] = { new TTestItem(5), new TOtherItem(6, "x"), new TTestItem(-7) };
    for (TObject*& object : objects)
        table.Add(&object);
}

// A static table of TTestItem with a hole at 1, stored under AllowNil.
void fillStaticWithHole(TObjectTable& table)
{
    table.SetStatic(true);
    TObject* objects[] = { new TTestItem(1), new TTestItem(2), new TTestItem(3) };
    for (TObject*& object : objects)
        table.Add(&object);
    table.Delete(1);
}

class CrossBuildImage : public ::testing::Test {
protected:
    TablesEnvironment env;
};

TEST_F(CrossBuildImage, EveryBuildStoresTheMixedTableAsThe64BitBuildDid)
{
    TObjectTable table(TObjectTable::OwningTag {}, nullptr);
    fillMixed(table);
    EXPECT_EQ(storeBody(table), committedImage("object-table.64bit.kvst"));
}

TEST_F(CrossBuildImage, EveryBuildStoresTheStaticTableAsThe64BitBuildDid)
{
    TObjectTable table(TObjectTable::OwningTag {}, ClassOf<TTestItem>());
    fillStaticWithHole(table);
    EXPECT_EQ(storeBody(table, 1), committedImage("static-object-table.64bit.kvst"));
}

struct StoredImage {
    const char* name;
    std::uint16_t delta; // the growth step it was written with
};

void PrintTo(const StoredImage& image, std::ostream* out)
{
    *out << image.name;
}

class CrossBuildMixedImage : public CrossBuildImage, public ::testing::WithParamInterface<StoredImage> { };

TEST_P(CrossBuildMixedImage, LoadsWithItsObjectsAndStoresAgainWithEightByteReferences)
{
    auto table = loadBody<TObjectTable>(committedImage(GetParam().name));
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->Count(), 3);
    EXPECT_EQ(table->ItemSize(), sizeof(TObject*)) << "the slots hold this build's references";
    EXPECT_EQ(table->Delta(), GetParam().delta) << "the growth step is kept as stored";
    EXPECT_TRUE(table->OwnsObjects());
    const auto* first = dynamic_cast<const TTestItem*>(table->GetObject(0));
    const auto* second = dynamic_cast<const TOtherItem*>(table->GetObject(1));
    const auto* third = dynamic_cast<const TTestItem*>(table->GetObject(2));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(first->value, 5);
    EXPECT_EQ(second->value, 6);
    EXPECT_EQ(second->text, "x");
    EXPECT_EQ(third->value, -7);
    // Stored again, it is the 64-bit image but for the growth step it kept
    // (the two bytes after the 8-byte header).
    Bytes expected = committedImage("object-table.64bit.kvst");
    ASSERT_GT(expected.size(), 9U);
    expected[8] = static_cast<std::uint8_t>(GetParam().delta);
    EXPECT_EQ(storeBody(*table), expected);
}

INSTANTIATE_TEST_SUITE_P(Images, CrossBuildMixedImage,
    ::testing::Values(StoredImage { "object-table.64bit.kvst", 2 },
        StoredImage { "object-table.32bit-pointer-width.kvst", 4 }));

class CrossBuildStaticImage : public CrossBuildImage, public ::testing::WithParamInterface<const char*> { };

TEST_P(CrossBuildStaticImage, LoadsWithItsHoleAndItsObjects)
{
    auto table = loadBody<TObjectTable>(committedImage(GetParam()), 1);
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->Count(), 3);
    EXPECT_TRUE(table->Static());
    EXPECT_TRUE(table->IsFreeSlot(1));
    EXPECT_EQ(table->LiveCount(), 2);
    EXPECT_EQ(table->ItemClass(), ClassOf<TTestItem>());
    const auto* first = dynamic_cast<const TTestItem*>(table->GetObject(0));
    const auto* last = dynamic_cast<const TTestItem*>(table->GetObject(2));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(first->value, 1);
    EXPECT_EQ(last->value, 3);
}

INSTANTIATE_TEST_SUITE_P(Images, CrossBuildStaticImage,
    ::testing::Values("static-object-table.64bit.kvst", "static-object-table.32bit-pointer-width.kvst"));

} // namespace
} // namespace kelvaro
