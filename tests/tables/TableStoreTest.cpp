/*
 * Pins down the stored form of tables through exact byte images and round trips. The images fix
 * what is written for the current versions and show that older versions still load; the round
 * trips store a table, load it, compare the two and in many cases store the copy again. A base
 * part holds growth step, flags, limit, item size and count, with the chain of holes and the live
 * count added for static tables. Data tables append slot bytes and object tables their objects,
 * while the version numbers in the class table steer the reader. The last tests copy tables in
 * memory with Assign.
 */
#include "tables/TDataTable.h"
#include "tables/TMultiObjectTable.h"
#include "tables/TObjectTable.h"
#include "tables/TPointerTable.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace kelvaro {
namespace {

using namespace test;

// The first of these bytes marks a sorted table and the third a static one. The keep-capacity byte
// is written separately in the images, because base version 1 does not have it.
const Bytes NoFlags { 0, 0, 0 };
// The limit stored for a table on which none was set.
const std::int32_t MaxInt = 2147483647;

// Copies the bytes out, so the slot need not be aligned for a 32-bit read. It takes four bytes, so
// the stride must be at least 4. On a hole it gives the link to the next one.
std::int32_t intAt(const TBaseTable& table, std::int32_t index)
{
    std::int32_t v = 0;
    std::memcpy(&v, table.ItemPtr(index), 4);
    return v;
}

std::vector<std::int32_t> holesOf(const TBaseTable& table)
{
    std::vector<std::int32_t> holes;
    for (std::int32_t i = 0; i < table.Count(); ++i)
        if (table.IsFreeSlot(i))
            holes.push_back(i);
    return holes;
}

// Compares everything except the bytes of live items. That makes it usable for tables of pointers,
// whose loaded items have other addresses than the originals.
void expectSameBase(const TBaseTable& a, const TBaseTable& b)
{
    EXPECT_EQ(a.Count(), b.Count());
    EXPECT_EQ(a.LiveCount(), b.LiveCount());
    EXPECT_EQ(a.FreeHead(), b.FreeHead());
    EXPECT_EQ(holesOf(a), holesOf(b));
    EXPECT_EQ(a.Sorted(), b.Sorted());
    EXPECT_EQ(a.Unique(), b.Unique());
    EXPECT_EQ(a.Static(), b.Static());
    EXPECT_EQ(a.KeepCapacity(), b.KeepCapacity());
    EXPECT_EQ(a.MaxCount(), b.MaxCount());
    EXPECT_EQ(a.ItemSize(), b.ItemSize());
    EXPECT_EQ(a.Stride(), b.Stride());
    EXPECT_EQ(a.Delta(), b.Delta());
    // A hole's slot holds an index and not an item, so it must agree even between tables of
    // pointers.
    for (std::int32_t hole : holesOf(a))
        EXPECT_EQ(intAt(a, hole), intAt(b, hole)) << "link of hole " << hole;
}

void expectSameData(const TBaseTable& a, const TBaseTable& b)
{
    expectSameBase(a, b);
    // Repeated as an assertion because the comparison length depends on it; with different strides
    // the memcmp could run past the shorter block.
    ASSERT_EQ(a.Stride(), b.Stride());
    if (a.Count() > 0) {
        // The range covers the holes too, so their links are compared along with the items.
        EXPECT_EQ(std::memcmp(a.Data(), b.Data(), static_cast<std::size_t>(a.Count()) * a.Stride()), 0);
    }
}

class TableStoreTest : public ::testing::Test {
protected:
    TablesEnvironment env;
};

// ---- Golden images of the format written (base version 2, data version 1) ----

TEST_F(TableStoreTest, APlainDataTableStoresItsBasePartAndItsSlotBytes)
{
    // A four-byte item gives a growth step of 4. The steps in these images cover 16 bytes: 8 for
    // items of two bytes, 4 for four and 2 for eight.
    TDataTable table(4);
    for (std::int32_t v : { 7, 0x01020304 })
        table.Add(&v);
    const Bytes expected
        = image(cat({ le16(4), NoFlags, { 0 }, le32(MaxInt), le16(4), le32(2), le32(7), le32(0x01020304) }),
            { { "TDataTable", 1 }, { "TBaseTable", 2 } });
    EXPECT_EQ(storeBody(table), expected);
}

TEST_F(TableStoreTest, AStaticDataTableStoresItsChainLiveCountAndHoleBytes)
{
    TDataTable table(4);
    table.SetStatic(true);
    table.SetKeepCapacity(true);
    table.SetMaxCount(1000);
    for (std::int32_t v : { 0xA, 0xB, 0xC, 0xD, 0xE })
        table.Add(&v);
    // Deleting 3 and then 1 still gives the chain 1, 3, -1, in index order.
    table.Delete(3);
    table.Delete(1);
    // The holes are stored twice: as the list 1, 3, -1 followed by the live count 3, and again
    // within the slot bytes, where slot 1 holds 3 and slot 3 holds -1.
    const Bytes expected
        = image(cat({ le16(4), { 0, 0, 1, 1 }, le32(1000), le16(4), le32(5), le32(1), le32(3), le32(-1),
                    le32(3), le32(0xA), le32(3), le32(0xC), le32(-1), le32(0xE) }),
            { { "TDataTable", 1 }, { "TBaseTable", 2 } });
    EXPECT_EQ(storeBody(table), expected);
}

TEST_F(TableStoreTest, WriteObjectPutsTheClassIndexAndReferenceBeforeTheTable)
{
    TDataTable table(2);
    table.SetSorted(true);
    const std::uint16_t v = 0x3344;
    table.Add(&v);
    // The data opens with class index 0 and the new-object reference. The body after it has the
    // same layout that storeBody writes on its own.
    const Bytes expected = image(
        cat({ le16(0), le16(0xFFFF), le16(8), { 1, 0, 0, 0 }, le32(MaxInt), le16(2), le32(1), le16(0x3344) }),
        { { "TDataTable", 1 }, { "TBaseTable", 2 } });
    EXPECT_EQ(storeObject(&table), expected);
}

TEST_F(TableStoreTest, AnEmptyStaticTableStoresTheChainAsASingleMinusOne)
{
    // With no holes the chain is its end mark alone, but that and the live count of 0 are still
    // written, since the static flag tells the reader to expect both.
    TPointerTable table(4);
    table.SetStatic(true);
    const Bytes expected
        = image(cat({ le16(4), { 0, 0, 1, 0 }, le32(MaxInt), le16(4), le32(0), le32(-1), le32(0) }),
            { { "TBaseTable", 2 } });
    EXPECT_EQ(storeBody(table), expected) << "a pointer table stores its base part only";
}

TEST_F(TableStoreTest, AnOwningObjectTableStoresEachObjectWithItsClass)
{
    TObjectTable table(TObjectTable::OwningTag {}, nullptr);
    // The table owns its objects, so these are handed over and not deleted here. Add takes the
    // address of an item, and the item is the pointer itself, hence the named variables.
    TObject* first = new TTestItem(5);
    TObject* second = new TOtherItem(6, "x");
    table.Add(&first);
    table.Add(&second);
    // References count as 8 bytes in an image on every build, hence item size 8 and growth step 2.
    const Bytes expected
        = image(cat({ le16(2), NoFlags, { 0 }, le32(MaxInt), le16(8), le32(2), { 1 }, str(""), le16(2),
                    le16(0xFFFF), le32(5), le16(3), le16(0xFFFF), le32(6), str("x") }),
            { { "TBaseTable", 2 }, { "TObjectTable", 1 }, { "TTestItem", 0 }, { "TOtherItem", 0 } });
    // Behind the base part come the ownership byte, an empty item class name and the objects.
    // Their class indices are 2 and 3, because the two table classes entered the class table
    // first.
    EXPECT_EQ(storeBody(table), expected);
}

TEST_F(TableStoreTest, WithAnItemClassTheItemsCarryNoClassIndex)
{
    TObjectTable table(TObjectTable::OwningTag {}, ClassOf<TTestItem>());
    table.SetStatic(true);
    TObject* objects[] = { new TTestItem(1), new TTestItem(2), new TTestItem(3) };
    for (TObject*& object : objects)
        table.Add(&object);
    // The table frees the second object here, so bodies are stored for slots 0 and 2 alone. The
    // chain tells the reader which slot to leave out.
    table.Delete(1);
    const Bytes withoutNil = image(cat({ le16(2), { 0, 0, 1, 0 }, le32(MaxInt), le16(8), le32(3), le32(1),
                                       le32(-1), le32(2), { 1 }, str("TTestItem"), le32(1), le32(3) }),
        { { "TBaseTable", 2 }, { "TObjectTable", 1 } });
    EXPECT_EQ(storeBody(table), withoutNil);
    // AllowNil adds three bytes: one presence byte for the table itself and one for each of the
    // two remaining items.
    const Bytes withNil
        = image(cat({ { 1 }, le16(2), { 0, 0, 1, 0 }, le32(MaxInt), le16(8), le32(3), le32(1), le32(-1),
                    le32(2), { 1 }, str("TTestItem"), { 1 }, le32(1), { 1 }, le32(3) }),
            { { "TBaseTable", 2 }, { "TObjectTable", 1 } });
    EXPECT_EQ(storeBody(table, 1), withNil);
}

// ---- Golden images of the older formats, read ----

TEST_F(TableStoreTest, VersionOneHasNoKeepCapacityByte)
{
    // The limit of 100 follows straight after the three flags. A reader that expected the fourth
    // byte would take it from the limit and shift everything behind it.
    const Bytes bytes
        = image(cat({ le16(4), { 1, 0, 0 }, le32(100), le16(4), le32(3), le32(1), le32(2), le32(3) }),
            { { "TDataTable", 1 }, { "TBaseTable", 1 } });
    auto table = loadBody<TDataTable>(bytes);
    ASSERT_NE(table, nullptr);
    EXPECT_TRUE(table->Sorted());
    EXPECT_FALSE(table->KeepCapacity());
    EXPECT_EQ(table->MaxCount(), 100);
    EXPECT_EQ(table->Count(), 3);
    EXPECT_EQ(intAt(*table, 2), 3);
    EXPECT_FALSE(table->Modified()) << "a table re-created by a reader starts unmodified";
}

TEST_F(TableStoreTest, VersionOneStaticTableReadsItsThirtyTwoBitChain)
{
    // After the count 4 come the chain 0, 2, -1 and the live count 2, then four slots in which the
    // holes repeat their links.
    const Bytes bytes = image(cat({ le16(4), { 0, 0, 1 }, le32(9), le16(4), le32(4), le32(0), le32(2),
                                  le32(-1), le32(2), le32(2), le32(0xB), le32(-1), le32(0xD) }),
        { { "TDataTable", 1 }, { "TBaseTable", 1 } });
    auto table = loadBody<TDataTable>(bytes);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(holesOf(*table), (std::vector<std::int32_t> { 0, 2 }));
    EXPECT_EQ(table->FreeHead(), 0);
    EXPECT_EQ(table->LiveCount(), 2);
    std::int32_t v = 0xE;
    EXPECT_EQ(table->Add(&v), 0);
    EXPECT_EQ(table->Add(&v), 2);
    // Both holes are used up, so the third addition appends behind the four stored slots.
    EXPECT_EQ(table->Add(&v), 4);
}

TEST_F(TableStoreTest, VersionZeroReadsTheSixteenBitLayoutAndTheWholeBlock)
{
    // Five slots with a growth step of 4: the block of 8 slots is stored.
    Bytes slots = cat({ le32(0x10), le32(3), le32(0x12), le32(-1), le32(0x14), le32(0), le32(0), le32(0) });
    // Limit, count, chain and live count have 16 bits here, and 0xFFFF ends the chain. The links
    // inside the slots are 32 bits wide all the same and end with -1.
    const Bytes bytes = image(cat({ le16(4), { 0, 0, 1 }, le16(500), le16(4), le16(5), le16(1), le16(3),
                                  le16(0xFFFF), le16(3), slots }),
        { { "TDataTable", 0 }, { "TBaseTable", 0 } });
    // The storage is kept in a variable so that the bytes left over can be checked after loading.
    auto storage = TStorage::OpenMemory(bytes);
    std::unique_ptr<TStored> stored = storage->ReadObjectOf(ClassOf<TDataTable>());
    auto* table = dynamic_cast<TDataTable*>(stored.get());
    ASSERT_NE(table, nullptr);
    // Slots 5 to 7 lie beyond the count but are part of the stored block, so they must be consumed
    // as well.
    EXPECT_EQ(storage->RemainingBytes(), 0);
    EXPECT_EQ(table->MaxCount(), 500);
    EXPECT_EQ(table->Count(), 5);
    EXPECT_EQ(table->LiveCount(), 3);
    EXPECT_EQ(holesOf(*table), (std::vector<std::int32_t> { 1, 3 }));
    EXPECT_EQ(intAt(*table, 4), 0x14);
    EXPECT_FALSE(table->KeepCapacity());
}

TEST_F(TableStoreTest, TheDataVersionAloneDecidesHowManySlotBytesAreRead)
{
    struct Case {
        std::uint16_t dataVersion;
        int slotsStored;
    };
    // Count 4 with a growth step of 3: version 0 stores 6 slots, version 1 stores 4.
    for (const Case& c : { Case { 0, 6 }, Case { 1, 4 } }) {
        // Version 0 rounds the count up to a multiple of the growth step, so 4 with a step of 3
        // becomes 6. The base version is 2 in both cases, which leaves the data version as the one
        // difference.
        Bytes slots;
        for (int i = 0; i < c.slotsStored; ++i)
            slots = cat({ slots, le32(i + 1) });
        const Bytes bytes = image(cat({ le16(3), NoFlags, { 0 }, le32(MaxInt), le16(4), le32(4), slots }),
            { { "TDataTable", c.dataVersion }, { "TBaseTable", 2 } });
        auto storage = TStorage::OpenMemory(bytes);
        std::unique_ptr<TStored> stored = storage->ReadObjectOf(ClassOf<TDataTable>());
        auto* table = dynamic_cast<TDataTable*>(stored.get());
        ASSERT_NE(table, nullptr) << c.dataVersion;
        EXPECT_EQ(storage->RemainingBytes(), 0) << c.dataVersion;
        EXPECT_EQ(table->Count(), 4);
        EXPECT_EQ(table->Delta(), 3);
        EXPECT_EQ(intAt(*table, 3), 4);
    }
}

TEST_F(TableStoreTest, AnObjectTableOfVersionZeroLayoutLoadsItsObjects)
{
    // The stored item size of 4 is not kept, because a slot must hold a pointer of the running
    // build. The limit 0xFFFF is read as unsigned 65535 and not as -1. TObjectTable is not in the
    // class table, which counts as version 0.
    const Bytes bytes = image(cat({ le16(1), { 0, 0, 1 }, le16(0xFFFF), le16(4), le16(3), le16(1),
                                  le16(0xFFFF), le16(2), { 1 }, str("TTestItem"), le32(40), le32(42) }),
        { { "TBaseTable", 0 } });
    auto table = loadBody<TObjectTable>(bytes);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->ItemSize(), sizeof(TObject*)) << "the slots hold this build's references";
    EXPECT_EQ(table->MaxCount(), 0xFFFF);
    EXPECT_EQ(dynamic_cast<TTestItem*>(table->GetObject(0))->value, 40);
    EXPECT_TRUE(table->IsFreeSlot(1));
    EXPECT_EQ(dynamic_cast<TTestItem*>(table->GetObject(2))->value, 42);
    EXPECT_TRUE(table->OwnsObjects());
    EXPECT_EQ(table->ItemClass(), ClassOf<TTestItem>());
}

// ---- Round trips ----

TEST_F(TableStoreTest, DataTablesRoundTripWithAndWithoutHoles)
{
    for (bool withHoles : { false, true }) {
        // Sizes 1 and 3 are narrower than a link, so with holes their slots are wider than their
        // items.
        for (std::uint16_t itemSize : { 1, 3, 4, 16 }) {
            TDataTable original(itemSize);
            if (withHoles)
                original.SetStatic(true);
            original.SetKeepCapacity(withHoles);
            std::vector<std::uint8_t> item(itemSize);
            for (int i = 0; i < 23; ++i) {
                // The first byte is i * 7, at most 154, so no two items are alike and a misplaced
                // slot shows up.
                for (std::uint16_t b = 0; b < itemSize; ++b)
                    item[b] = static_cast<std::uint8_t>(i * 7 + b);
                original.Add(item.data());
            }
            // Slot 22 stays live, so none of the deletions shortens the table and all five holes
            // are stored.
            if (withHoles)
                for (int i : { 0, 5, 6, 13, 21 })
                    original.Delete(i);
            const Bytes bytes = storeObject(&original);
            auto storage = TStorage::OpenMemory(bytes);
            std::unique_ptr<TStored> loaded = storage->ReadNewObject();
            auto* copy = dynamic_cast<TDataTable*>(loaded.get());
            ASSERT_NE(copy, nullptr);
            SCOPED_TRACE(::testing::Message() << "item size " << itemSize << " holes " << withHoles);
            expectSameData(original, *copy);
            EXPECT_EQ(storeObject(copy), bytes);
        }
    }
}

TEST_F(TableStoreTest, ASortedUniqueTableRoundTripsWithItsFlagsAsStored)
{
    IntTable original;
    for (int v : { 9, 4, 7, 4 })
        original.push_back(v);
    // Turning uniqueness on sorts the items and drops the second 4, so three items are left to
    // store.
    original.SetUnique(true);
    original.SetMaxCount(77);
    auto copy = loadBody<IntTable>(storeBody(original));
    ASSERT_NE(copy, nullptr);
    expectSameData(original, *copy);
    EXPECT_EQ(copy->values(), (std::vector<std::int32_t> { 4, 7, 9 }));
    // Shows that the loaded flag takes effect on additions and is not merely reported.
    EXPECT_THROW(copy->push_back(7), ETableDuplicate);
}

// The load-time bounds against forged images must not refuse what the library
// itself writes for ordinary large tables.
TEST_F(TableStoreTest, LargeButLegalTablesLoadBack)
{
    TDataTable wideStep(100);
    // With this step one item makes the table grow to 65535 slots of 100 bytes, about 6.5 million,
    // while the image holds the 100 bytes of the single item.
    wideStep.SetDelta(65535);
    std::vector<std::uint8_t> item(100, 0x5A);
    wideStep.Add(item.data());
    const Bytes wideBytes = storeObject(&wideStep);
    // The storage is a temporary that is gone after this statement, so the loaded table must not
    // depend on it.
    std::unique_ptr<TStored> wideLoaded = TStorage::OpenMemory(wideBytes)->ReadNewObject();
    auto* wideCopy = dynamic_cast<TDataTable*>(wideLoaded.get());
    ASSERT_NE(wideCopy, nullptr);
    expectSameData(wideStep, *wideCopy);

    TPointerTable manySlots(8);
    // A pointer table stores no slot bytes, so a very small image asks for 300000 slots. The count
    // cannot be judged by the size of the data.
    manySlots.SetCount(300000);
    auto manyCopy = loadBody<TPointerTable>(storeBody(manySlots));
    ASSERT_NE(manyCopy, nullptr);
    EXPECT_EQ(manyCopy->Count(), 300000);
}

TEST_F(TableStoreTest, PointerTablesRoundTripTheirBasePart)
{
    for (bool withHoles : { false, true }) {
        TPointerTable original(4);
        original.SetStatic(withHoles);
        for (std::int32_t i = 0; i < 6; ++i)
            original.Add(&i);
        if (withHoles)
            original.Delete(2);
        const Bytes bytes = storeBody(original);
        auto copy = loadBody<TPointerTable>(bytes);
        ASSERT_NE(copy, nullptr);
        // The items are not in the image, so just the base is compared. For the table with a hole
        // this also shows that the link in slot 2 is rebuilt from the stored chain.
        expectSameBase(original, *copy);
        EXPECT_EQ(storeBody(*copy), bytes);
    }
}

template <class Table> void objectTableRoundTrip(TClass itemClass, bool withHoles, std::uint16_t allowNil)
{
    SCOPED_TRACE(::testing::Message() << "item class " << (itemClass ? itemClass->Name() : "none")
                                      << " holes " << withHoles << " allowNil " << allowNil);
    Table original(TObjectTable::OwningTag {}, itemClass);
    original.SetStatic(withHoles);
    for (int i = 0; i < 7; ++i) {
        // Classes are mixed only when the table has no item class. With one, the items carry no
        // class index and the reader can create nothing but that class.
        TObject* object
            = itemClass == nullptr && i % 2 == 1 ? new TOtherItem(i, std::string(i, 'o')) : new TTestItem(i);
        original.Add(&object);
    }
    // A nil item can be stored only when presence bytes are in use.
    if (allowNil != 0) {
        TObject* nothing = nullptr;
        original.Add(&nothing);
    }
    // Slots 1 and 4 are never the last, so they stay as holes in the image.
    if (withHoles)
        for (int i : { 1, 4 })
            original.Delete(i);
    const Bytes bytes = storeObject(&original, allowNil);
    auto storage = TStorage::OpenMemory(bytes);
    storage->SetAllowNil(allowNil);
    std::unique_ptr<TStored> loaded = storage->ReadNewObject();
    auto* copy = dynamic_cast<Table*>(loaded.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->ClassName(), original.ClassName());
    expectSameBase(original, *copy);
    EXPECT_EQ(copy->OwnsObjects(), original.OwnsObjects());
    EXPECT_EQ(copy->ItemClass(), original.ItemClass());
    for (std::int32_t i = 0; i < original.Count(); ++i) {
        // A hole holds a link, which must not be taken for an object pointer.
        if (original.IsFreeSlot(i))
            continue;
        TObject* a = original.GetObject(i);
        TObject* b = copy->GetObject(i);
        if (a == nullptr) {
            EXPECT_EQ(b, nullptr) << i;
            continue;
        }
        ASSERT_NE(b, nullptr) << i;
        // Different addresses show that the copy has objects of its own and does not share the
        // original's.
        EXPECT_NE(a, b);
        EXPECT_EQ(a->ClassName(), b->ClassName()) << i;
        EXPECT_EQ(dynamic_cast<TTestItem*>(a)->value, dynamic_cast<TTestItem*>(b)->value) << i;
        if (auto* other = dynamic_cast<TOtherItem*>(a)) {
            EXPECT_EQ(other->text, dynamic_cast<TOtherItem*>(b)->text) << i;
        }
    }
    // Storing the copy again must repeat the same bytes, which also catches differences that the
    // comparisons above do not look at.
    auto again = TStorage::CreateInMemory();
    again->SetAllowNil(allowNil);
    again->WriteObject(copy);
    again->Finish();
    EXPECT_EQ(again->MemoryBytes(), bytes);
}

TEST_F(TableStoreTest, ObjectTablesRoundTripTheirObjectsAndClasses)
{
    // The cast gives both list elements the same type. With two table classes the loops make 16
    // round trips.
    for (TClass itemClass : { static_cast<TClass>(nullptr), ClassOf<TTestItem>() })
        for (bool withHoles : { false, true })
            for (std::uint16_t allowNil : { 0, 1 }) {
                objectTableRoundTrip<TObjectTable>(itemClass, withHoles, allowNil);
                objectTableRoundTrip<TMultiObjectTable>(itemClass, withHoles, allowNil);
            }
    EXPECT_EQ(tally().alive, 0) << "every object made by the round trips is freed";
}

TEST_F(TableStoreTest, ANonOwningTableKeepsTheObjectsItLoadedUntilItIsDestroyed)
{
    TTestItem a(1), b(2);
    // A table built without the owning tag does not free its items, so objects on the stack can be
    // added.
    TObjectTable original;
    TObject* pa = &a;
    TObject* pb = &b;
    original.Add(&pa);
    original.Add(&pb);
    const int aliveBefore = tally().alive;
    {
        auto copy = loadBody<TObjectTable>(storeBody(original));
        ASSERT_NE(copy, nullptr);
        EXPECT_FALSE(copy->OwnsObjects());
        // The two loaded objects have no owner outside the copy, so it has to hold on to them even
        // though it does not own its items.
        EXPECT_EQ(tally().alive, aliveBefore + 2);
        copy->Delete(0);
        EXPECT_EQ(tally().alive, aliveBefore + 2) << "a non-owning table frees nothing on Delete";
    }
    // They go when the copy is destroyed, including the one whose slot was deleted before.
    EXPECT_EQ(tally().alive, aliveBefore);
}

TEST_F(TableStoreTest, ReplaceDoesNotMarkATableModified)
{
    TDataTable original(4);
    std::int32_t v = 1;
    original.Add(&v);
    auto copy = loadBody<TDataTable>(storeBody(original));
    ASSERT_NE(copy, nullptr);
    // Loading leaves the flag down, which is what the two checks below start from.
    ASSERT_FALSE(copy->Modified());
    v = 2;
    copy->Replace(0, &v);
    EXPECT_FALSE(copy->Modified());
    copy->Add(&v);
    EXPECT_TRUE(copy->Modified());
}

// ---- Copies through Assign ----

TEST_F(TableStoreTest, ASortedDataTableCopiesSortedWithTheSameItems)
{
    IntTable source;
    source.SetKeepCapacity(true);
    // 17 and 31 share no factor, so the 30 values are distinct and arrive out of order.
    for (int i = 0; i < 30; ++i)
        source.push_back((i * 17) % 31);
    source.SetSorted(true);
    // Leaves ten items in a block that once held 30. The capacity is kept, so the copy has to go
    // by the count and not by the size of the block.
    source.DeleteItems(5, 20);
    IntTable dest;
    dest.push_back(1000);
    dest.Assign(&source);
    EXPECT_EQ(dest.freed, (std::vector<std::int32_t> { 1000 })) << "the destination's own items are freed";
    EXPECT_TRUE(dest.Sorted());
    EXPECT_EQ(dest.Count(), source.Count());
    EXPECT_EQ(dest.values(), source.values());
}

TEST_F(TableStoreTest, ADataTableCopyHoldsTheSameBytesInEverySlotHolesIncluded)
{
    TDataTable source(2);
    source.SetStatic(true);
    for (std::uint16_t v = 1; v <= 9; ++v)
        source.Add(&v);
    source.Delete(2);
    source.Delete(6);
    // The destination starts with another item size and without static mode, and must take over
    // both from the source.
    TDataTable dest(12);
    dest.Assign(&source);
    expectSameData(source, dest);
    std::uint16_t v = 50;
    // The copied chain must work and not just look the same: the holes 2 and 6 are filled in
    // order.
    EXPECT_EQ(dest.Add(&v), 2);
    EXPECT_EQ(dest.Add(&v), 6);
}

TEST_F(TableStoreTest, AssignToItselfChangesNothing)
{
    IntTable table;
    for (int v : { 3, 1, 2 })
        table.push_back(v);
    // Assign frees the destination's items, so with one table on both sides it would destroy its
    // own source unless it stops first.
    table.Assign(&table);
    EXPECT_EQ(table.values(), (std::vector<std::int32_t> { 3, 1, 2 }));
    EXPECT_TRUE(table.freed.empty());
}

} // namespace
} // namespace kelvaro
