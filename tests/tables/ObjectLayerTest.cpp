/*
 * Checks how an object's dynamic class becomes a name and a metaclass, how a name is looked up
 * again, and how blank instances and assignments behave. The address of a metaclass serves as the
 * identity of its class, so the lookups are compared as pointers. The registry behind them is
 * shared state: InitTableModule adds the table classes to it and TDataTable is gone again after
 * DoneTableModule, so the tests that look up TTestItem first create a TablesEnvironment.
 */
#include "tables/ClassRegistry.h"
#include "tables/ObjectErrors.h"
#include "tables/TDataTable.h"
#include "tables/TMultiObjectTable.h"
#include "tables/TPersistent.h"
#include "tables/TableModule.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <typeinfo>

// A class at global scope, whose mangled name is not a nested one.
class TGlobalScopeObject : public kelvaro::TObject { };

namespace kelvaro {
namespace {

using test::TablesEnvironment;
using test::TTestItem;

class TPlainObject : public TObject { };
class TAbstractStored : public TStored {
public:
    virtual void Play() = 0;
};
// Counts runs of its own constructor, which a blank instance must not see.
class TConstructed : public TStored {
public:
    TClass ClassType() const override { return ClassOf<TConstructed>(); }
    // Marks an ordinary construction with 42. The blank constructor below sets nothing, so marker
    // keeps its initializer's 0 and tells the two paths apart.
    TConstructed() { marker = 42; }
    explicit TConstructed(TBlank) { }
    int marker = 0;
};

TEST(ObjectLayer, ClassNameIsTheUnqualifiedDynamicClass)
{
    TDataTable table(4);
    const TObject& asObject = table;
    EXPECT_EQ(asObject.ClassName(), "TDataTable");
    EXPECT_EQ(TMultiObjectTable().ClassName(), "TMultiObjectTable");
    EXPECT_EQ(ClassOf<TObjectTable>()->Name(), "TObjectTable");
    EXPECT_EQ(TPlainObject().ClassName(), "TPlainObject");
}

class TOuterObject : public TObject {
public:
    // Nested, so its mangled name holds the outer identifier as well and the innermost one must be
    // picked.
    class TInner2Object : public TObject { };
};
template <class T> class TBoxObject : public TObject {
};

TEST(ObjectLayer, ClassNameIsTheClassesOwnIdentifierWhereverItIsDeclared)
{
    EXPECT_EQ(TGlobalScopeObject().ClassName(), "TGlobalScopeObject");
    EXPECT_EQ(TOuterObject().ClassName(), "TOuterObject");
    EXPECT_EQ(TOuterObject::TInner2Object().ClassName(), "TInner2Object");
    EXPECT_EQ(ClassOf<TOuterObject::TInner2Object>()->Name(), "TInner2Object");
    // No stored class is a template's instance: such a class keeps its mangled name.
    EXPECT_EQ(TBoxObject<int>().ClassName(), typeid(TBoxObject<int>).name());
}

// A local class's mangled name starts with its enclosing function's, a form
// that the registry does not read a class name from, so the class keeps the
// whole mangled name. No stored class is a local one.
TEST(ObjectLayer, ALocalClassKeepsItsMangledName)
{
    class TLocalObject : public TObject { };
    const std::string mangled = typeid(TLocalObject).name();
    EXPECT_EQ(TLocalObject().ClassName(), mangled);
    EXPECT_EQ(ClassOf<TLocalObject>()->Name(), mangled);
    // Keeps the two checks above from passing only because typeid gave the bare identifier, which
    // must still occur inside the longer name.
    EXPECT_NE(mangled, "TLocalObject");
    EXPECT_NE(mangled.find("TLocalObject"), std::string::npos) << mangled;
}

TEST(ObjectLayer, InitTableModuleRegistersTheThreeTableClassesAndClearsTableBusy)
{
    // Set beforehand so that the check after InitTableModule fails if the flag is left alone.
    TableBusy = true;
    InitTableModule();
    EXPECT_FALSE(TableBusy);
    EXPECT_EQ(GetClass("TDataTable"), ClassOf<TDataTable>());
    EXPECT_EQ(GetClass("TObjectTable"), ClassOf<TObjectTable>());
    EXPECT_EQ(GetClass("TMultiObjectTable"), ClassOf<TMultiObjectTable>());
    // These two classes are not registered, so their names give null even while the module is
    // active.
    EXPECT_EQ(GetClass("TBaseTable"), nullptr);
    EXPECT_EQ(GetClass("TPointerTable"), nullptr);
    DoneTableModule();
    EXPECT_EQ(GetClass("TDataTable"), nullptr);
}

TEST(ObjectLayer, FindClassRaisesWhereGetClassAnswersNull)
{
    TablesEnvironment env;
    EXPECT_EQ(FindClass("TTestItem"), ClassOf<TTestItem>());
    EXPECT_EQ(GetClass("ttestitem"), nullptr) << "names are case-sensitive";
    EXPECT_EQ(GetClass("TNoSuchClass"), nullptr);
    try {
        FindClass("TNoSuchClass");
        FAIL() << "FindClass accepted an unknown name";
    } catch (const EClassNotFound& error) {
        EXPECT_STREQ(error.what(), "Class TNoSuchClass not found");
    }
}

TEST(ObjectLayer, RegisteringTwiceIsHarmlessButANameCannotChangeItsClass)
{
    TablesEnvironment env;
    // The same metaclass may be registered again under its name. The impostor below has that name
    // at another address, so it is refused and the first entry stays.
    EXPECT_NO_THROW(RegisterClasses({ ClassOf<TTestItem>() }));
    // Static, so that the address stays valid after this test ends.
    static const TMetaClass impostor("TTestItem", nullptr, sizeof(TTestItem));
    EXPECT_THROW(RegisterClasses({ &impostor }), Exception);
    EXPECT_EQ(FindClass("TTestItem"), ClassOf<TTestItem>());
}

TEST(ObjectLayer, BlankInstancesSkipTheClassesOwnConstruction)
{
    std::unique_ptr<TObject> blank = ClassOf<TConstructed>()->NewBlankInstance();
    auto* constructed = dynamic_cast<TConstructed*>(blank.get());
    ASSERT_NE(constructed, nullptr);
    EXPECT_EQ(constructed->marker, 0);

    std::unique_ptr<TObject> table = ClassOf<TDataTable>()->NewBlankInstance();
    auto* data = dynamic_cast<TDataTable*>(table.get());
    ASSERT_NE(data, nullptr);
    // No item size was ever given, so the blank table has 0 here and not a usable size.
    EXPECT_EQ(data->ItemSize(), 0);
    EXPECT_EQ(data->Delta(), 0);
    EXPECT_EQ(data->MaxCount(), 0);
    EXPECT_FALSE(data->Modified());
}

TEST(ObjectLayer, AnAbstractClassHasNoInstances)
{
    // Raises the same exception type as an unknown name does in FindClass, so one handler catches
    // both.
    EXPECT_THROW(ClassOf<TAbstractStored>()->NewBlankInstance(), EClassNotFound);
}

TEST(ObjectLayer, AssignBetweenUnrelatedClassesRaisesTheAssignmentError)
{
    TTestItem item(3);
    TDataTable table(4);
    try {
        table.Assign(&item);
        FAIL() << "a test item was assigned to a data table";
    } catch (const EConvertError& error) {
        EXPECT_STREQ(error.what(), "Cannot assign a TTestItem to a TDataTable");
    }
    // A null source raises the same error, with nil in the place of the source's class name.
    try {
        item.Assign(nullptr);
        FAIL() << "nil was assigned";
    } catch (const EConvertError& error) {
        EXPECT_STREQ(error.what(), "Cannot assign a nil to a TTestItem");
    }
}

TEST(ObjectLayer, AssignBetweenTableKindsThatCannotHoldEachOthersItemsIsRefused)
{
    TDataTable data(8);
    TObjectTable objects;
    // Both directions are tried, since each call runs the Assign of a different target.
    EXPECT_THROW(objects.Assign(&data), EConvertError);
    EXPECT_THROW(data.Assign(&objects), EConvertError);
}

TEST(ObjectLayer, StoredObjectsAnswerZeroToReservedQuery)
{
    TTestItem item;
    TDataTable table(4);
    EXPECT_EQ(item.ReservedQuery(), 0);
    EXPECT_EQ(table.ReservedQuery(), 0);
}

} // namespace
} // namespace kelvaro
