/*
 * Follows single object tables through adding, deleting, replacing, searching, clearing and
 * assigning, and checks after each step which objects were freed. An item is a reference, so Add,
 * Replace and IndexOf take the address of a pointer and not the object itself. The tally from the
 * test support lists destroyed values in order and counts live objects. Owning tables get objects
 * made with new, while non-owning tables are mostly given locals of the test.
 */
#include "tables/ObjectErrors.h"
#include "tables/TMultiObjectTable.h"
#include "tables/TObjectTable.h"
#include "tables/TableModule.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

namespace kelvaro {
namespace {

using namespace test;

class ObjectTableTest : public ::testing::Test {
protected:
    // Created for each test before its body and destroyed after it, so it outlives the tables and
    // objects declared there.
    TablesEnvironment env;
};

// A stored class that cannot be copied: it keeps the base Assign.
class TUncopyable : public TStored {
public:
    TClass ClassType() const override { return ClassOf<TUncopyable>(); }
};

TEST_F(ObjectTableTest, CreateMakesAnEmptyNonOwningTableOfReferences)
{
    TObjectTable table;
    EXPECT_EQ(table.Count(), 0);
    EXPECT_EQ(table.ItemSize(), sizeof(TObject*));
    EXPECT_EQ(table.Stride(), static_cast<std::int32_t>(sizeof(TObject*)));
    EXPECT_EQ(table.Delta(), 2) << "the growth step of 8-byte references, on every build";
    EXPECT_FALSE(table.OwnsObjects());
    EXPECT_EQ(table.ItemClass(), nullptr);
    auto owning = TObjectTable::CreateOwning(ClassOf<TTestItem>());
    EXPECT_TRUE(owning->OwnsObjects());
    EXPECT_EQ(owning->ItemClass(), ClassOf<TTestItem>());
    // Called through the derived class, CreateOwning has to build a TMultiObjectTable and not the
    // base table.
    auto multi = TMultiObjectTable::CreateOwning(nullptr);
    EXPECT_EQ(multi->ClassName(), "TMultiObjectTable");
}

TEST_F(ObjectTableTest, AStaticOwningTableFreesOnDeleteReusesTheHoleAndFreesTheRestInOrder)
{
    {
        auto table = TObjectTable::CreateOwning(nullptr);
        // In a static table a deleted item leaves a free slot and the later items keep their
        // indexes. The next Add fills that slot, which is why o3 gets index 0 while o2 stays at 1.
        table->SetStatic(true);
        TObject* o1 = new TTestItem(1);
        TObject* o2 = new TTestItem(2);
        EXPECT_EQ(table->Add(&o1), 0);
        EXPECT_EQ(table->Add(&o2), 1);
        EXPECT_EQ(table->GetObject(1), o2);
        table->Delete(0);
        EXPECT_EQ(tally().destroyed, (std::vector<std::int32_t> { 1 }));
        EXPECT_TRUE(table->IsFreeSlot(0));
        TObject* o3 = new TTestItem(3);
        EXPECT_EQ(table->Add(&o3), 0);
        EXPECT_EQ(table->GetObject(0), o3);
    }
    // Delete freed 1 first. The destructor then goes by index and not by age: slot 0 holds 3 and
    // slot 1 holds 2.
    EXPECT_EQ(tally().destroyed, (std::vector<std::int32_t> { 1, 3, 2 }));
    EXPECT_EQ(tally().alive, 0);
}

// A descendant in the manner of a sound bank: owning, static, and with a
// destructor of its own that runs before the table frees its objects.
class TBankLike : public TObjectTable {
public:
    explicit TBankLike(std::vector<std::string>& log)
        : TObjectTable(OwningTag {}, nullptr)
        , m_log(log)
    {
        SetStatic(true);
    }
    // A derived destructor runs before that of its base, so the items are still in the table and
    // LiveCount can be read. The log is held by reference and must outlive the bank.
    ~TBankLike() override { m_log.push_back("bank stopped with " + std::to_string(LiveCount()) + " items"); }

private:
    std::vector<std::string>& m_log;
};

TEST_F(ObjectTableTest, ADescendantsOwnDestructorRunsBeforeTheObjectsAreFreed)
{
    // Declared outside the inner block because the destructor of the bank writes to it.
    std::vector<std::string> log;
    {
        TBankLike bank(log);
        for (int i = 0; i < 3; ++i) {
            // The pointer variable ends with each pass of the loop, so the table must keep the
            // pointer's value and not the address it was given.
            TObject* object = new TTestItem(i);
            EXPECT_EQ(bank.Add(&object), i);
        }
    }
    EXPECT_EQ(log, (std::vector<std::string> { "bank stopped with 3 items" }));
    EXPECT_EQ(tally().destroyed, (std::vector<std::int32_t> { 0, 1, 2 }));
}

TEST_F(ObjectTableTest, ANonOwningTableNeverFreesAnObject)
{
    TTestItem a(1), b(2), c(3);
    {
        TObjectTable table;
        for (TObject* object :
            { static_cast<TObject*>(&a), static_cast<TObject*>(&b), static_cast<TObject*>(&c) })
            table.Add(&object);
        // Delete, Replace and Clear each free objects on an owning table. The last Add leaves one
        // reference for the destructor, so that path is covered as well.
        table.Delete(0);
        TObject* replacement = &a;
        table.Replace(0, &replacement);
        table.Clear();
        table.Add(&replacement);
    }
    EXPECT_TRUE(tally().destroyed.empty());
    EXPECT_EQ(tally().alive, 3);
}

TEST_F(ObjectTableTest, ReplaceOnAnOwningTableFreesTheObjectItOverwrites)
{
    auto table = TObjectTable::CreateOwning(nullptr);
    TObject* first = new TTestItem(10);
    table->Add(&first);
    TObject* second = new TTestItem(20);
    table->Replace(0, &second);
    // Checked while the table is still alive, so the 10 was freed by Replace and not by the
    // destructor.
    EXPECT_EQ(tally().destroyed, (std::vector<std::int32_t> { 10 }));
    EXPECT_EQ(table->GetObject(0), second);
}

TEST_F(ObjectTableTest, UniqueModeOnAnOwningTableFreesTheRemovedObjects)
{
    auto table = TObjectTable::CreateOwning(nullptr);
    for (int i = 0; i < 3; ++i) {
        TObject* object = new TTestItem(i);
        table->Add(&object);
    }
    table->SetUnique(true); // the base Compare finds every item equal
    EXPECT_EQ(table->Count(), 1);
    EXPECT_EQ(tally().alive, 1);
}

TEST_F(ObjectTableTest, IterateAnswersTheObjectItselfAndIndexOfFindsTheReference)
{
    TTestItem a(1), b(2), c(3);
    TObjectTable table;
    for (TObject* object :
        { static_cast<TObject*>(&a), static_cast<TObject*>(&b), static_cast<TObject*>(&c) })
        table.Add(&object);
    std::int32_t matches = 0;
    // The callback receives the address of the slot, and the slot holds a TObject pointer, hence
    // the cast to a pointer to a pointer and the extra dereference.
    auto isTwo
        = [](void* slot) { return dynamic_cast<TTestItem*>(*static_cast<TObject**>(slot))->value == 2; };
    EXPECT_EQ(table.IterateObject(0, 2, isTwo, true, matches), &b);
    // The cast to TObject* comes first because a void pointer carries no type: it must be the
    // address of the TObject part, as stored in the table, to compare equal.
    EXPECT_EQ(table.Iterate(0, 2, isTwo, true, matches), static_cast<void*>(static_cast<TObject*>(&b)));
    auto isNine
        = [](void* slot) { return dynamic_cast<TTestItem*>(*static_cast<TObject**>(slot))->value == 9; };
    EXPECT_EQ(table.IterateObject(0, 2, isNine, true, matches), nullptr);
    EXPECT_EQ(matches, 0);
    TObject* wanted = &c;
    EXPECT_EQ(table.IndexOf(&wanted), 2);
    // Holds the same value as c at another address. IndexOf does not find it, so the search goes
    // by reference and not by content.
    TTestItem lookalike(3);
    TObject* other = &lookalike;
    EXPECT_EQ(table.IndexOf(&other), -1);
}

TEST_F(ObjectTableTest, CopyingAnOwningTableWithoutItemClassMakesOwnedCopiesOfEachClass)
{
    auto source = TObjectTable::CreateOwning(nullptr);
    source->SetStatic(true);
    // Two classes in one table. Without an item class each copy has to take its class from the
    // object it is made from, which the ClassName comparison confirms.
    TObject* objects[] = { new TTestItem(1), new TOtherItem(2, "two"), new TTestItem(3) };
    for (TObject*& object : objects)
        source->Add(&object);
    // The source is static, so this leaves a hole at index 1. Assign must reproduce the hole, so
    // that the objects with values 1 and 3 keep indexes 0 and 2.
    source->Delete(1);
    {
        TObjectTable dest;
        dest.Assign(source.get());
        EXPECT_TRUE(dest.OwnsObjects()) << "the destination owns its new copies";
        EXPECT_TRUE(dest.IsFreeSlot(1));
        for (std::int32_t i : { 0, 2 }) {
            ASSERT_NE(dest.GetObject(i), nullptr);
            EXPECT_NE(dest.GetObject(i), source->GetObject(i));
            EXPECT_EQ(dest.GetObject(i)->ClassName(), source->GetObject(i)->ClassName());
            EXPECT_EQ(dynamic_cast<TTestItem*>(dest.GetObject(i))->value, i + 1);
        }
        // Two objects left in the source plus two copies. When dest goes out of scope it frees its
        // own pair only.
        EXPECT_EQ(tally().alive, 4);
    }
    EXPECT_EQ(tally().alive, 2);
}

TEST_F(ObjectTableTest, CopyingWithAnItemClassKeepsTheDestinationsOwnershipAndLeaksNothing)
{
    auto source = TObjectTable::CreateOwning(ClassOf<TTestItem>());
    for (int i = 0; i < 3; ++i) {
        TObject* object = new TTestItem(i * 11);
        source->Add(&object);
    }
    {
        TObjectTable dest;
        dest.Assign(source.get());
        // With an item class the copies are new objects, yet the destination keeps its non-owning
        // flag. It still has to release them: 3 + 3 = 6 objects live here and 3 after the block.
        EXPECT_FALSE(dest.OwnsObjects());
        EXPECT_EQ(dest.ItemClass(), ClassOf<TTestItem>());
        EXPECT_EQ(dynamic_cast<TTestItem*>(dest.GetObject(2))->value, 22);
        EXPECT_NE(dest.GetObject(2), source->GetObject(2));
        EXPECT_EQ(tally().alive, 6);
    }
    EXPECT_EQ(tally().alive, 3) << "the copies die with the destination";
}

TEST_F(ObjectTableTest, CopyingANonOwningTableSharesTheObjectsAndNeverSorts)
{
    TTestItem a(1), b(2);
    TObjectTable source;
    TObject* pa = &a;
    TObject* pb = &b;
    source.Add(&pa);
    source.Add(&pb);
    // The base Compare finds all items equal, so sorting may leave a and b in either order. The
    // test therefore accepts both orders and only requires that the first items of the two tables
    // match.
    source.SetSorted(true);
    TObjectTable dest;
    dest.Assign(&source);
    EXPECT_FALSE(dest.Sorted());
    EXPECT_TRUE(source.Sorted()) << "the source is sorted again afterwards";
    EXPECT_EQ(dest.Count(), 2);
    EXPECT_TRUE((dest.GetObject(0) == &a && dest.GetObject(1) == &b)
        || (dest.GetObject(0) == &b && dest.GetObject(1) == &a));
    EXPECT_EQ(dest.GetObject(0), source.GetObject(0));
}

TEST_F(ObjectTableTest, CopyingObjectsThatCannotBeAssignedRaisesAndLeavesBothTablesDestroyable)
{
    // With the class registered, the failure below comes from its missing Assign and not from an
    // unknown name.
    RegisterClasses({ ClassOf<TUncopyable>() });
    {
        auto source = TObjectTable::CreateOwning(nullptr);
        TObject* object = new TUncopyable();
        source->Add(&object);
        TObjectTable dest;
        // A copy had to be started before it failed. Leaving the block destroys both tables, which
        // shows that neither holds a half-made item or a reference it should not free.
        EXPECT_THROW(dest.Assign(source.get()), EConvertError);
    }
    // Comes after the block, so the class stays registered until both tables are destroyed.
    UnRegisterClasses({ ClassOf<TUncopyable>() });
}

TEST_F(ObjectTableTest, ClearOnAnOwningTableFreesInAscendingOrder)
{
    auto table = TObjectTable::CreateOwning(nullptr);
    for (int i = 0; i < 4; ++i) {
        TObject* object = new TTestItem(i);
        table->Add(&object);
    }
    table->Clear();
    EXPECT_EQ(tally().destroyed, (std::vector<std::int32_t> { 0, 1, 2, 3 }));
    EXPECT_TRUE(table->IsEmpty());
}

TEST_F(ObjectTableTest, ObjectsOfClassesThatCannotBeStoredAreRefused)
{
    TObjectTable table;
    TObject plain;
    TObject* p = &plain;
    // Add accepts a plain TObject, which is not a TStored. The refusal comes only when the table
    // is written.
    table.Add(&p);
    auto storage = TStorage::CreateInMemory();
    EXPECT_THROW(storage->WriteObjectBody(&table), Exception);
}

} // namespace
} // namespace kelvaro
