/*
 * Feeds damaged stored images to the table loaders and checks which exception they raise and that
 * no item stays alive afterwards. Images are put together from little-endian pieces: the base
 * fields, then the data of the class, wrapped with a list of class names and versions. Bad
 * structure or contents must end in EReadError, and a class that cannot be resolved in
 * EClassNotFound. Sound images are loaded beside the broken ones, so a loader that refused
 * everything would fail as well.
 */
#include "tables/TDataTable.h"
#include "tables/TMultiObjectTable.h"
#include "tables/TObjectTable.h"
#include "tables/TPointerTable.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace kelvaro {
namespace {

using namespace test;

// Classes and versions of a current data table. Cases that test versions or names replace this
// list and leave the data alone.
const std::vector<std::pair<std::string, std::uint16_t>> CurrentData
    = { { "TDataTable", 1 }, { "TBaseTable", 2 } };
const std::vector<std::pair<std::string, std::uint16_t>> CurrentBase
    = { { "TBaseTable", 2 }, { "TObjectTable", 1 } };

// The base part of version 2 with the given fields.
Bytes base(std::uint16_t delta, bool isStatic, std::int32_t count, std::uint16_t itemSize = 4)
{
    // The 16 bytes are the growth step, four flag bytes of which the third is the static flag, the
    // maximum count at its default, the item size and the count. Version 0, used in one case
    // below, has three flag bytes and 16-bit counts instead.
    return cat({ le16(delta), { 0, 0, static_cast<std::uint8_t>(isStatic ? 1 : 0), 0 }, le32(2147483647),
        le16(itemSize), le32(count) });
}

// Says how the root object is read: the first three name its class to the loader, while ByClass
// takes the class from an index at the start of the data.
enum class Kind { Data, Pointer, Object, ByClass };

struct Case {
    const char* name;
    Kind kind;
    Bytes bytes;
    std::uint16_t allowNil = 0;
};

// The returned object is owned by the caller, so a discarded result is destroyed at once together
// with the items it owns.
std::unique_ptr<TStored> load(const Case& c)
{
    auto storage = TStorage::OpenMemory(c.bytes);
    storage->SetAllowNil(c.allowNil);
    switch (c.kind) {
    case Kind::Data:
        return storage->ReadObjectOf(ClassOf<TDataTable>());
    case Kind::Pointer:
        return storage->ReadObjectOf(ClassOf<TPointerTable>());
    case Kind::Object:
        return storage->ReadObjectOf(ClassOf<TObjectTable>());
    case Kind::ByClass:
        return storage->ReadNewObject();
    }
    // Reached only for a value outside the enumeration, since each enumerator returns above.
    return nullptr;
}

// A new fixture is made for each test, so the environment is set up again every time.
class CorruptStream : public ::testing::Test {
protected:
    TablesEnvironment env;
};

TEST_F(CorruptStream, BrokenImagesAreRefusedWithReadError)
{
    const Bytes goodData = cat({ base(4, false, 2), le32(1), le32(2) });
    const Bytes good = image(goodData, CurrentData);
    // Damages the list of classes at the end and leaves header and data intact.
    Bytes truncatedTrailer(good.begin(), good.end() - 3);
    Bytes trailingByte = cat({ good, { 0 } });
    Bytes badMagic = good;
    badMagic[0] = 'X';
    Bytes offsetTooSmall = good;
    // The low byte of the trailer offset. 7 lies inside the 8-byte header, where no trailer can
    // start.
    offsetTooSmall[4] = 7;
    Bytes offsetTooLarge = good;
    // The next byte of the offset, so 0x10 adds 4096, far more than this small image holds.
    offsetTooLarge[5] = 0x10;

    // In the static cases the base part is followed by the hole indexes ended by -1, the live
    // count and the slots, where a hole's slot holds the index of the next hole. The cases break
    // one rule at a time. For descending holes the list 2, 1, -1 agrees with the slots (slot 2
    // holds 1, slot 1 holds -1), so only the order is wrong. For contradicting bytes the list says
    // 0, 2 but slot 0 links to 1. One hole in three slots leaves two live items, so a live count
    // of 3 is refused.
    const Case cases[] = {
        { "empty stream", Kind::Data, {} },
        { "header cut short", Kind::Data, Bytes(good.begin(), good.begin() + 6) },
        { "wrong magic", Kind::Data, badMagic },
        { "trailer offset inside the header", Kind::Data, offsetTooSmall },
        { "trailer offset beyond the stream", Kind::Data, offsetTooLarge },
        { "class table cut short", Kind::Data, truncatedTrailer },
        { "bytes after the class table", Kind::Data, trailingByte },
        { "class listed twice", Kind::Data, image(goodData, { { "TBaseTable", 2 }, { "TBaseTable", 1 } }) },
        { "items cut short", Kind::Data, image(cat({ base(4, false, 3), le32(1), le32(2) }), CurrentData) },
        { "count larger than the data", Kind::Data,
            image(cat({ base(4, false, 0x7FFFFFFF), le32(1) }), CurrentData) },
        { "version 0 count beyond the data", Kind::Data,
            image(cat({ le16(4), { 0, 0, 0 }, le16(10), le16(4), le16(0xFFFF) }),
                { { "TDataTable", 0 }, { "TBaseTable", 0 } }) },
        { "negative count", Kind::Data, image(base(4, false, -1), CurrentData) },
        { "growth step 0", Kind::Data, image(cat({ base(0, false, 1), le32(1) }), CurrentData) },
        { "growth step spanning 128 megabytes of slots", Kind::Data,
            image(cat({ base(0xFFFF, false, 1, 2048), Bytes(2048, 0) }), CurrentData) },
        { "growth step that makes one item claim a huge block", Kind::Data,
            image(cat({ base(0xFFFF, false, 1, 0xFFFF), Bytes(0xFFFF, 0) }), CurrentData) },
        { "base version from the future", Kind::Data,
            image(goodData, { { "TDataTable", 1 }, { "TBaseTable", 3 } }) },
        { "data version from the future", Kind::Data,
            image(goodData, { { "TDataTable", 2 }, { "TBaseTable", 2 } }) },
        { "chain cut short", Kind::Data, image(cat({ base(4, true, 3), le32(1) }), CurrentData) },
        { "hole beyond the count", Kind::Data,
            image(cat({ base(4, true, 3), le32(5), le32(-1), le32(2), le32(0), le32(0), le32(0) }),
                CurrentData) },
        { "hole in the last slot", Kind::Data,
            image(cat({ base(4, true, 3), le32(2), le32(-1), le32(2), le32(0), le32(0), le32(-1) }),
                CurrentData) },
        { "negative hole", Kind::Data,
            image(cat({ base(4, true, 3), le32(-5), le32(-1), le32(2), le32(0), le32(0), le32(0) }),
                CurrentData) },
        { "holes descending", Kind::Data,
            image(cat({ base(4, true, 4), le32(2), le32(1), le32(-1), le32(2), le32(0), le32(-1), le32(1),
                      le32(0) }),
                CurrentData) },
        { "hole repeated", Kind::Data,
            image(cat({ base(4, true, 4), le32(1), le32(1), le32(-1), le32(2), le32(0), le32(1), le32(0),
                      le32(0) }),
                CurrentData) },
        { "live count that does not match the holes", Kind::Data,
            image(cat({ base(4, true, 3), le32(1), le32(-1), le32(3), le32(0), le32(-1), le32(0) }),
                CurrentData) },
        { "hole bytes that contradict the chain", Kind::Data,
            image(cat({ base(4, true, 4), le32(0), le32(2), le32(-1), le32(2), le32(1), le32(0), le32(-1),
                      le32(0) }),
                CurrentData) },
        { "pointer table of too many slots", Kind::Pointer,
            image(base(4, false, 0x7FFFFFF0), { { "TBaseTable", 2 } }) },
        { "object table with more items than bytes", Kind::Object,
            image(cat({ base(2, false, 1000000), { 1 }, str("") }), CurrentBase), 1 },
        { "object table whose item is cut short", Kind::Object,
            image(cat({ base(2, false, 2), { 1 }, str(""), le16(2), le16(0xFFFF), le32(1), le16(2) }),
                { { "TBaseTable", 2 }, { "TObjectTable", 1 }, { "TTestItem", 0 } }) },
        { "reference to an unknown object", Kind::Object,
            image(cat({ base(2, false, 1), { 1 }, str(""), le16(2), le16(3), le32(1) }),
                { { "TBaseTable", 2 }, { "TObjectTable", 1 }, { "TTestItem", 0 } }) },
    };
    for (const Case& c : cases) {
        EXPECT_THROW(load(c), EReadError) << c.name;
        // The tally is shared by all cases, so it is checked after each one to name the case that
        // left an object behind.
        EXPECT_EQ(tally().alive, 0) << c.name << ": an object of a failed load was left alive";
    }
    EXPECT_NO_THROW(load({ "the good image", Kind::Data, good }));
    // The step alone is no reason to refuse: 0x8000 slots of 4 bytes are 128 kilobytes, while the
    // refused 0xFFFF slots of 2048 bytes come to nearly 128 megabytes.
    EXPECT_NO_THROW(load({ "a large but sound growth step", Kind::Data,
        image(cat({ base(0x8000, false, 1, 4), le32(9) }), CurrentData) }));
}

TEST_F(CorruptStream, UnknownClassesAreRefusedWithClassNotFound)
{
    // The index 5 points past a list of two classes. It counts as an unknown class and not as a
    // read error, like a name that is listed but not registered.
    const Case cases[] = {
        { "class index beyond the class table", Kind::ByClass,
            image(cat({ le16(5), le16(0xFFFF) }), CurrentData) },
        { "class name not registered", Kind::ByClass,
            image(cat({ le16(0), le16(0xFFFF) }), { { "TNoSuchTable", 0 } }) },
        { "item class not registered", Kind::Object,
            image(cat({ base(2, false, 1), { 1 }, str("TNoSuchItem"), le32(1) }), CurrentBase) },
        { "item of a class not registered", Kind::Object,
            image(cat({ base(2, false, 1), { 1 }, str(""), le16(2), le16(0xFFFF) }),
                { { "TBaseTable", 2 }, { "TObjectTable", 1 }, { "TGone", 0 } }) },
    };
    for (const Case& c : cases) {
        EXPECT_THROW(load(c), EClassNotFound) << c.name;
        EXPECT_EQ(tally().alive, 0) << c.name;
    }
}

TEST_F(CorruptStream, AHalfLoadedOwningTableFreesWhatItHadReadAlready)
{
    auto source = TObjectTable::CreateOwning(nullptr);
    // A static table with a hole also puts the hole list, the live count and the links within
    // reach of the cuts.
    source->SetStatic(true);
    for (int i = 0; i < 6; ++i) {
        TObject* object = new TTestItem(i);
        source->Add(&object);
    }
    source->Delete(2);
    const Bytes bytes = storeObject(source.get());
    source.reset();
    // Cut the data at every length: each load fails cleanly and frees all it made.
    const Bytes data = dataOf(bytes);
    // The order matters, because the stored data refers to classes by their position in this list.
    const std::vector<std::pair<std::string, std::uint16_t>> classes
        = { { "TObjectTable", 1 }, { "TBaseTable", 2 }, { "TTestItem", 0 } };
    for (std::size_t length = 0; length < data.size(); ++length) {
        // The header and class list are built anew around the shortened data, so the load fails on
        // the data itself and not on a damaged trailer.
        const Bytes cut
            = image(Bytes(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(length)), classes);
        EXPECT_THROW(load({ "cut", Kind::ByClass, cut }), EReadError) << length;
        EXPECT_EQ(tally().alive, 0) << length;
    }
    // Shows that the list of classes is right and that the refusals above came from the cuts
    // alone.
    EXPECT_NO_THROW(load({ "whole", Kind::ByClass, image(data, classes) }));
}

TEST_F(CorruptStream, TablesNestedTooDeeplyAreRefused)
{
    auto outer = TObjectTable::CreateOwning(nullptr);
    // A plain pointer is enough here, because each table is owned by the one it was added to and
    // the outermost one outlives the loop.
    TObjectTable* innermost = outer.get();
    for (int depth = 0; depth < 200; ++depth) {
        TObject* inner = new TObjectTable(TObjectTable::OwningTag {}, nullptr);
        innermost->Add(&inner);
        innermost = static_cast<TObjectTable*>(inner);
    }
    const Bytes bytes = storeObject(outer.get());
    // Storing 200 levels succeeds; the limit on depth applies when the image is read back.
    EXPECT_THROW(load({ "deep", Kind::ByClass, bytes }), EReadError);

    auto shallow = TObjectTable::CreateOwning(nullptr);
    TObject* inner = new TMultiObjectTable(TObjectTable::OwningTag {}, nullptr);
    shallow->Add(&inner);
    // One level of nesting, here with a table of another class, stays within the limit.
    EXPECT_NO_THROW(load({ "shallow", Kind::ByClass, storeObject(shallow.get()) }));
}

} // namespace
} // namespace kelvaro
