// Who frees the objects of object tables that share them through Load and
// Assign. Each sequence is run with either table destroyed first; under the
// sanitizer build a double free or a read of a freed object fails the run, and
// the tally shows that nothing is leaked.

#include "tables/ObjectErrors.h"
#include "tables/TObjectTable.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace kelvaro {
namespace {

using namespace test;

// Each TEST_P here runs twice, once for each value of the parameter, so every sharing scenario
// meets both destruction orders.
class ObjectOwnershipTest : public ::testing::TestWithParam<bool> {
protected:
    bool sourceDiesFirst() const { return GetParam(); }

    // Destroys the two tables in the order of the parameter.
    void destroyBoth(std::unique_ptr<TObjectTable>& source, std::unique_ptr<TObjectTable>& dest) const
    {
        // A test that has already reset one of the tables may still call this, because reset on an
        // empty unique_ptr does nothing.
        if (sourceDiesFirst()) {
            source.reset();
            dest.reset();
        } else {
            dest.reset();
            source.reset();
        }
    }

    // Skips free slots, so positions in the result can differ from table indexes. The cast to a
    // reference throws std::bad_cast if an object is not a TTestItem.
    static std::vector<std::int32_t> valuesOf(const TObjectTable& table)
    {
        std::vector<std::int32_t> values;
        for (std::int32_t i = 0; i < table.Count(); ++i)
            if (!table.IsFreeSlot(i))
                values.push_back(dynamic_cast<const TTestItem&>(*table.GetObject(i)).value);
        return values;
    }

    // A non-owning table loaded from an image: it made its objects itself.
    std::unique_ptr<TObjectTable> loadedNonOwning(std::initializer_list<std::int32_t> values)
    {
        // Declared before the table that refers to the items, so the table is destroyed first.
        // Both are gone when the function returns, which leaves only the objects made by the load
        // in the tally.
        std::vector<std::unique_ptr<TTestItem>> items;
        TObjectTable original;
        for (std::int32_t value : values) {
            items.push_back(std::make_unique<TTestItem>(value));
            TObject* object = items.back().get();
            original.Add(&object);
        }
        auto loaded = loadBody<TObjectTable>(storeBody(original));
        EXPECT_FALSE(loaded->OwnsObjects());
        return loaded;
    }

    // A fixture member, so it exists before the test body starts and outlives every table the body
    // creates. The load needs the item class to be registered.
    TablesEnvironment env;
};

TEST_P(ObjectOwnershipTest, AssigningALoadedNonOwningTableIntoAnOwningOneFreesEveryObjectOnce)
{
    auto source = loadedNonOwning({ 1, 2, 3 });
    auto dest = TObjectTable::CreateOwning(nullptr);
    dest->Assign(source.get());
    EXPECT_TRUE(dest->OwnsObjects());
    EXPECT_EQ(valuesOf(*dest), (std::vector<std::int32_t> { 1, 2, 3 }));
    EXPECT_NE(dest->GetObject(0), source->GetObject(0)) << "the owning table holds copies of its own";
    // Three objects made by the load plus three copies made for the owning table. The originals
    // behind the image were freed inside loadedNonOwning.
    EXPECT_EQ(tally().alive, 6);
    destroyBoth(source, dest);
    EXPECT_EQ(tally().alive, 0);
}

TEST_P(ObjectOwnershipTest, ANonOwningCopyOfALoadedTableKeepsItsObjectsAliveWhicheverGoesFirst)
{
    auto source = loadedNonOwning({ 4, 5 });
    auto dest = std::make_unique<TObjectTable>();
    dest->Assign(source.get());
    EXPECT_EQ(dest->GetObject(1), source->GetObject(1)) << "a non-owning copy shares the references";
    // One table goes while the other still refers to the same objects. Reading the values through
    // the survivor would touch freed memory if the first destructor had taken the objects with it.
    if (sourceDiesFirst()) {
        source.reset();
        EXPECT_EQ(valuesOf(*dest), (std::vector<std::int32_t> { 4, 5 }));
    } else {
        dest.reset();
        EXPECT_EQ(valuesOf(*source), (std::vector<std::int32_t> { 4, 5 }));
    }
    // Two tables, or by now one, but still just two objects: the second table added references and
    // no copies. The objects go when the last table that shares them goes.
    EXPECT_EQ(tally().alive, 2);
    destroyBoth(source, dest);
    EXPECT_EQ(tally().alive, 0);
}

TEST_P(ObjectOwnershipTest, CopiesMadeFromAnOwningTableWithAnItemClassOutliveTheTableThatMadeThem)
{
    // The item class matters: Assign from such a table makes new objects but leaves the
    // destination non-owning, so the copies need a keeper other than the ownership flag.
    auto owner = TObjectTable::CreateOwning(ClassOf<TTestItem>());
    for (std::int32_t value : { 7, 8 }) {
        TObject* object = new TTestItem(value);
        owner->Add(&object);
    }
    auto source = std::make_unique<TObjectTable>();
    source->Assign(owner.get());
    EXPECT_FALSE(source->OwnsObjects());
    // Frees the owner's 7 and 8. The two objects still alive are the copies held by source, which
    // must not depend on the table they were copied from.
    owner.reset();
    EXPECT_EQ(tally().alive, 2) << "the non-owning copy keeps the copies it made";
    auto dest = std::make_unique<TObjectTable>();
    // A second step of sharing: dest now refers to the copies that source made, so neither table
    // may free them while the other lives.
    dest->Assign(source.get());
    if (sourceDiesFirst()) {
        source.reset();
        EXPECT_EQ(valuesOf(*dest), (std::vector<std::int32_t> { 7, 8 }));
    } else {
        dest.reset();
        EXPECT_EQ(valuesOf(*source), (std::vector<std::int32_t> { 7, 8 }));
    }
    destroyBoth(source, dest);
    EXPECT_EQ(tally().alive, 0);
}

TEST_P(ObjectOwnershipTest, AnOwningCopyOfTheCallersObjectsNeverFreesTheCallers)
{
    // These objects live on the stack, so a table that deleted one of them would corrupt memory.
    // The source only borrows them, and the owning destination has to make its own copies.
    TTestItem a(10), b(20);
    auto source = std::make_unique<TObjectTable>();
    for (TObject* object : { static_cast<TObject*>(&a), static_cast<TObject*>(&b) })
        source->Add(&object);
    auto dest = TObjectTable::CreateOwning(ClassOf<TTestItem>());
    dest->Assign(source.get());
    EXPECT_TRUE(dest->OwnsObjects());
    EXPECT_NE(dest->GetObject(0), &a);
    EXPECT_EQ(valuesOf(*dest), (std::vector<std::int32_t> { 10, 20 }));
    destroyBoth(source, dest);
    EXPECT_EQ(tally().alive, 2) << "only the caller's own two objects are left";
    // The tally lists values in the order of destruction. Only the copies have been destroyed at
    // this point, since a and b last until the test returns.
    EXPECT_EQ(tally().destroyed, (std::vector<std::int32_t> { 10, 20 })) << "the two copies went";
}

TEST_P(ObjectOwnershipTest, ReloadingAndReassigningALoadedTableLeaksNothing)
{
    auto source = loadedNonOwning({ 1, 2 });
    auto dest = std::make_unique<TObjectTable>();
    for (int round = 0; round < 3; ++round) {
        dest->Assign(source.get());
        // Lives for one round only. At the end of the round it is destroyed while dest still
        // refers to its object, so dest has to keep that object alive until the next Assign
        // replaces it.
        auto other = loadedNonOwning({ 3 });
        dest->Assign(other.get());
        EXPECT_EQ(valuesOf(*dest), (std::vector<std::int32_t> { 3 }));
    }
    // If each round left its loaded object behind, the count would be 2 + 3 = 5. A count of 3
    // shows that every Assign let go of what dest held before.
    EXPECT_EQ(tally().alive, 3) << "the two loaded objects of the source and the last loaded one";
    destroyBoth(source, dest);
    EXPECT_EQ(tally().alive, 0);
}

INSTANTIATE_TEST_SUITE_P(
    EitherOrder, ObjectOwnershipTest, ::testing::Bool(), [](const ::testing::TestParamInfo<bool>& info) {
        return info.param ? "SourceFirst" : "DestinationFirst";
    });

// For scenarios in which the order of destruction plays no part and one run is enough.
class ObjectOwnershipSingleTest : public ::testing::Test {
protected:
    TablesEnvironment env;
};

TEST_F(ObjectOwnershipSingleTest, AnOwningTableAssignedFromObjectsItOwnsItselfReadsThemBeforeFreeingThem)
{
    auto dest = TObjectTable::CreateOwning(nullptr);
    for (std::int32_t value : { 31, 32 }) {
        TObject* object = new TTestItem(value);
        dest->Add(&object);
    }
    // A non-owning table that borrows the very objects dest owns, so freeing the old contents of
    // dest also invalidates what view refers to.
    TObjectTable view;
    for (std::int32_t i = 0; i < dest->Count(); ++i) {
        TObject* object = dest->GetObject(i);
        view.Add(&object);
    }
    // The copies must be complete before dest frees its former objects; clearing first would make
    // Assign read freed memory through view. Afterwards view still holds the old addresses, so the
    // test does not use it again.
    dest->Assign(&view);
    for (std::int32_t i = 0; i < dest->Count(); ++i)
        EXPECT_EQ(dynamic_cast<TTestItem&>(*dest->GetObject(i)).value, 31 + i);
    EXPECT_EQ(tally().destroyed, (std::vector<std::int32_t> { 31, 32 })) << "the former objects went once";
    EXPECT_EQ(tally().alive, 2);
}

// A class that was never registered, with its own copy.
class TNeverRegistered : public TStored {
public:
    TClass ClassType() const override { return ClassOf<TNeverRegistered>(); }
    // Copies the word from an object of the same class and leaves every other source, null
    // included, to the base class, which raises the conversion error.
    void Assign(const TPersistent* source) override
    {
        if (const auto* other = dynamic_cast<const TNeverRegistered*>(source))
            word = other->word;
        else
            TStored::Assign(source);
    }
    std::string word;
};

// A descendant that inherits its parent's ClassType without answering its own.
class TForgetfulChild : public TNeverRegistered { };

TEST_F(ObjectOwnershipSingleTest, AnOwningTableCopiesObjectsOfAClassThatWasNeverRegistered)
{
    // A precondition of the test: the name is unknown to the registry, so the copy that follows
    // cannot rely on a lookup by name.
    ASSERT_EQ(GetClass("TNeverRegistered"), nullptr);
    auto source = TObjectTable::CreateOwning(nullptr);
    auto* item = new TNeverRegistered();
    item->word = "cage";
    TObject* object = item;
    source->Add(&object);
    TObjectTable dest;
    dest.Assign(source.get());
    // The destination began as non-owning. It takes over ownership because the source owns its
    // objects and has no item class.
    ASSERT_TRUE(dest.OwnsObjects());
    auto* copy = dynamic_cast<TNeverRegistered*>(dest.GetObject(0));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, item);
    EXPECT_EQ(copy->word, "cage");
}

TEST_F(ObjectOwnershipSingleTest, AClassThatAnswersItsParentsClassTypeIsRefusedAndTheDestinationKept)
{
    auto source = TObjectTable::CreateOwning(nullptr);
    // ClassType answers TNeverRegistered for this object, so an instance made from that answer
    // would be of the parent class and not a true copy.
    TObject* object = new TForgetfulChild();
    source->Add(&object);
    TObjectTable dest;
    // An object on the stack. If the failed Assign left dest marked as owning, the destructor of
    // dest would try to delete it.
    TTestItem kept(5);
    TObject* keptObject = &kept;
    dest.Add(&keptObject);
    EXPECT_THROW(dest.Assign(source.get()), EConvertError);
    EXPECT_EQ(dest.Count(), 1) << "a copy that fails leaves the destination as it was";
    EXPECT_EQ(dest.GetObject(0), &kept);
    EXPECT_FALSE(dest.OwnsObjects());
}

} // namespace
} // namespace kelvaro
