/*
 * Checks the binary image that a TStorage writes and reads: the data starts at position 8, and a
 * table of class names and versions follows it. Writing tests fill a storage, call Finish and
 * compare the bytes; reading tests open an image, often one assembled by hand from cat, le16, le32
 * and str, so the reader is checked without relying on the writer. Objects pass through as a class
 * index, a reference field and a body. AllowNil changes that layout, so a reader has to be given
 * the same setting the image was written with.
 */
#include "tables/TFileStream.h"
#include "tables/TMemoryStream.h"
#include "tables/TStorage.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace kelvaro {
namespace {

using namespace test;

class StorageTest : public ::testing::Test {
protected:
    TablesEnvironment env;
};

// Writes through a fresh storage and answers the data part of the image.
template <class Writer> Bytes written(Writer&& write, std::uint16_t allowNil = 0)
{
    // Finish has to run before the bytes are taken, because it completes the image with the class
    // table; dataOf then cuts out the data part for comparison.
    auto storage = TStorage::CreateInMemory();
    storage->SetAllowNil(allowNil);
    write(*storage);
    storage->Finish();
    return dataOf(storage->MemoryBytes());
}

TEST_F(StorageTest, TypedValuesAreLittleEndian)
{
    struct Case {
        const char* name;
        // Lambdas without captures convert to plain function pointers, which lets the cases sit in
        // a constant array. The name is there to label a failure.
        void (*write)(TStorage&);
        Bytes bytes;
    };
    // Numbers go out low byte first, so 0x01020304 becomes 4, 3, 2, 1. A string is one length byte
    // and its characters, with no terminator.
    const Case cases[] = {
        { "WriteSmallInt(-1)", [](TStorage& s) { s.WriteSmallInt(-1); }, { 0xFF, 0xFF } },
        { "WriteLong(-1)", [](TStorage& s) { s.WriteLong(-1); }, { 0xFF, 0xFF, 0xFF, 0xFF } },
        { "WriteWord(2)", [](TStorage& s) { s.WriteWord(2); }, { 0x02, 0x00 } },
        { "WriteLong(0x01020304)", [](TStorage& s) { s.WriteLong(0x01020304); }, { 4, 3, 2, 1 } },
        { "WriteBoolean(true)", [](TStorage& s) { s.WriteBoolean(true); }, { 1 } },
        { "WriteBoolean(false)", [](TStorage& s) { s.WriteBoolean(false); }, { 0 } },
        { "WriteByte(200)", [](TStorage& s) { s.WriteByte(200); }, { 200 } },
        { "WriteString(\"ab\")", [](TStorage& s) { s.WriteString("ab"); }, { 2, 'a', 'b' } },
        { "WriteString(\"\")", [](TStorage& s) { s.WriteString(""); }, { 0 } },
    };
    for (const Case& c : cases)
        EXPECT_EQ(written(c.write), c.bytes) << c.name;
}

TEST_F(StorageTest, TypedValuesReadBackAsWritten)
{
    Bytes bytes = image(cat({ { 1, 0, 200 }, le16(0xBEEF), le32(-123456), str("hello"), str("") }), {});
    auto storage = TStorage::OpenMemory(bytes);
    EXPECT_TRUE(storage->ReadBoolean());
    EXPECT_FALSE(storage->ReadBoolean());
    EXPECT_EQ(storage->ReadByte(), 200);
    EXPECT_EQ(storage->ReadWord(), 0xBEEF);
    EXPECT_EQ(storage->ReadLong(), -123456);
    // Starts with other text so that a read which left the variable alone would show. The second
    // read must likewise replace "hello" with nothing.
    std::string text = "old";
    storage->ReadString(text);
    EXPECT_EQ(text, "hello");
    const std::int32_t before = storage->LogicalPosition();
    storage->ReadString(text);
    EXPECT_EQ(text, "");
    EXPECT_EQ(storage->LogicalPosition(), before + 1) << "an empty string is its length byte alone";
    EXPECT_EQ(storage->RemainingBytes(), 0);
}

TEST_F(StorageTest, AStringKeepsOnlyTheLowEightBitsOfItsLength)
{
    const std::string text(300, 'x');
    const Bytes data = written([&](TStorage& s) { s.WriteString(text); });
    // 300 modulo 256 is 44. The characters are cut to the same 44, so the length byte still tells
    // a reader where the next value begins.
    ASSERT_EQ(data.size(), 1u + 44u);
    EXPECT_EQ(data[0], 44);
}

TEST_F(StorageTest, ClassIndexAppendsNewNamesAndFindsExistingOnesCaseSensitively)
{
    auto storage = TStorage::CreateInMemory();
    EXPECT_EQ(storage->ClassIndex("TAlpha"), 0);
    EXPECT_EQ(storage->ClassIndex("TBeta"), 1);
    EXPECT_EQ(storage->ClassIndex("TAlpha"), 0);
    // Indices are given out from 0 in order of first mention, and a name that differs in case
    // alone gets an entry of its own.
    EXPECT_EQ(storage->ClassIndex("talpha"), 2);
    ASSERT_EQ(storage->ClassNames().size(), 3u);
    EXPECT_EQ(storage->ClassNames()[2].Version, 0);
}

TEST_F(StorageTest, GetClassVersionOfAnAbsentClassAnswersZeroAndAddsIt)
{
    auto storage = TStorage::CreateInMemory();
    // Asking for a version has a side effect: the class enters the table with version 0 and will
    // be part of the image.
    EXPECT_EQ(storage->GetClassVersion(ClassOf<TTestItem>()), 0);
    ASSERT_EQ(storage->ClassNames().size(), 1u);
    EXPECT_EQ(storage->ClassNames()[0].Name, "TTestItem");
    storage->SetClassVersion(ClassOf<TOtherItem>(), 7);
    // TTestItem is already listed, so its version is changed in place and the table stays at two
    // entries.
    storage->SetClassVersion(ClassOf<TTestItem>(), 3);
    EXPECT_EQ(storage->GetClassVersion(ClassOf<TOtherItem>()), 7);
    EXPECT_EQ(storage->GetClassVersion(ClassOf<TTestItem>()), 3);
    EXPECT_EQ(storage->ClassNames().size(), 2u);
}

TEST_F(StorageTest, TheClassTableTravelsAsATrailerBehindTheData)
{
    auto storage = TStorage::CreateInMemory();
    storage->SetClassVersion(ClassOf<TTestItem>(), 5);
    storage->WriteLong(9);
    // Named after the data was written, yet it still reaches the image, because the class table
    // goes out at the end.
    storage->ClassIndex("TOther");
    storage->Finish();
    EXPECT_EQ(storage->MemoryBytes(), image(le32(9), { { "TTestItem", 5 }, { "TOther", 0 } }));

    auto reader = TStorage::OpenMemory(storage->MemoryBytes());
    // The class table must be known as soon as the image is open, before any data is read, since
    // versions decide how the data is to be read.
    ASSERT_EQ(reader->ClassNames().size(), 2u);
    EXPECT_EQ(reader->GetClassVersion(ClassOf<TTestItem>()), 5);
    EXPECT_EQ(reader->ClassNames()[1].Name, "TOther");
    EXPECT_EQ(reader->ReadLong(), 9);
    EXPECT_THROW(reader->ReadByte(), EReadError) << "the data ends where the class table begins";
}

TEST_F(StorageTest, WriteObjectWritesClassIndexReferenceAndBody)
{
    TTestItem item(0x11223344);
    Bytes data;
    std::int32_t referencePosition = 0;
    auto storage = TStorage::CreateInMemory();
    // Takes index 0, so the item's class index of 1 cannot be mistaken for a default zero.
    storage->ClassIndex("TSomethingElse");
    storage->WriteObject(&item);
    ASSERT_EQ(storage->Objects().size(), 1u);
    referencePosition = storage->Objects()[0].Position;
    EXPECT_EQ(storage->Objects()[0].Object, &item);
    EXPECT_EQ(storage->Objects()[0].ClassIndex, 1);
    storage->Finish();
    data = dataOf(storage->MemoryBytes());
    // 0xFFFF in the reference field says that a new object's body follows, in contrast to the
    // index of a known object.
    EXPECT_EQ(data, cat({ le16(1), le16(0xFFFF), le32(0x11223344) }));
    EXPECT_EQ(referencePosition, 8 + 2) << "the position is that of the reference field";
}

TEST_F(StorageTest, UnderAllowNilEveryBodyHasAPresenceByte)
{
    TTestItem item(5);
    EXPECT_EQ(dataOf(storeObject(&item, 1)), cat({ le16(0), le16(0xFFFF), { 1 }, le32(5) }));
    // Here 0xFFFF stands in the class index field and means that there is no object; neither a
    // reference nor a presence byte follows.
    EXPECT_EQ(dataOf(storeObject(nullptr, 1)), le16(0xFFFF));
    EXPECT_EQ(dataOf(storeBody(item, 1)), cat({ { 1 }, le32(5) }));
    EXPECT_EQ(dataOf(storeBody(item, 0)), le32(5));
}

TEST_F(StorageTest, WritingANilObjectWithoutAllowNilIsRefused)
{
    auto storage = TStorage::CreateInMemory();
    // Without AllowNil a body has no presence byte, so a nil body would leave no trace for the
    // reader to recognise.
    EXPECT_THROW(storage->WriteObject(nullptr), Exception);
    EXPECT_THROW(storage->WriteObjectBody(nullptr), Exception);
}

TEST_F(StorageTest, NilObjectsReadBackAsNilConsumingTheirBytesOnly)
{
    {
        // The 0xAA behind the nil object is a marker that must stay unread.
        auto storage = TStorage::OpenMemory(image(cat({ le16(0xFFFF), { 0xAA } }), {}));
        storage->SetAllowNil(1);
        EXPECT_EQ(storage->ReadObject(nullptr), nullptr);
        EXPECT_EQ(storage->RemainingBytes(), 1) << "a nil object is 2 bytes";
    }
    {
        auto storage = TStorage::OpenMemory(image(Bytes { 0, 0xAA }, {}));
        storage->SetAllowNil(1);
        EXPECT_EQ(storage->ReadObjectOf(ClassOf<TTestItem>()), nullptr);
        EXPECT_EQ(storage->RemainingBytes(), 1) << "a nil body is 1 byte";
    }
}

TEST_F(StorageTest, ReadNewObjectCreatesTheStoredClassAndCallsLoadThenLoadedOnce)
{
    for (std::uint16_t allowNil : { 0, 1 }) {
        TOtherItem original(77, "seven");
        // The setting is repeated on the reader. With a mismatch the presence byte would be read
        // as part of the value, or a byte of the value as presence.
        auto storage = TStorage::OpenMemory(storeObject(&original, allowNil));
        storage->SetAllowNil(allowNil);
        std::unique_ptr<TStored> object = storage->ReadNewObject();
        auto* other = dynamic_cast<TOtherItem*>(object.get());
        ASSERT_NE(other, nullptr) << "allowNil " << allowNil;
        EXPECT_EQ(other->value, 77);
        EXPECT_EQ(other->text, "seven");
        EXPECT_EQ(other->loadCalls, 1);
        EXPECT_EQ(other->loadedCalls, 1);
        EXPECT_TRUE(other->loadedAfterLoad);
        ASSERT_FALSE(storage->Objects().empty());
        // The storage lists the address of what it created, while ownership passes to the caller
        // through the unique_ptr.
        EXPECT_EQ(storage->Objects().back().Object, object.get());
        EXPECT_EQ(storage->RemainingBytes(), 0);
    }
}

TEST_F(StorageTest, ReadObjectIntoAGivenObjectLoadsItInPlace)
{
    TTestItem original(31);
    TTestItem target(0);
    auto storage = TStorage::OpenMemory(storeObject(&original));
    // The given object is filled and its own address answered, so nothing new is created and the
    // caller's stack object stays with the caller.
    EXPECT_EQ(storage->ReadObject(&target), &target);
    EXPECT_EQ(target.value, 31);
    EXPECT_EQ(target.loadedCalls, 1);
    EXPECT_TRUE(storage->Objects().empty()) << "only created objects are listed";
}

TEST_F(StorageTest, ReadObjectOfAClassThatIsNotRegisteredRaisesClassNotFound)
{
    TTestItem original(1);
    Bytes bytes = storeObject(&original);
    // The image is made first, so the failure below belongs to reading alone.
    UnRegisterClasses({ ClassOf<TTestItem>() });
    auto storage = TStorage::OpenMemory(bytes);
    TTestItem target;
    EXPECT_THROW(storage->ReadObject(&target), EClassNotFound)
        << "the lookup happens also for a given object";
}

TEST_F(StorageTest, AClassIndexBeyondTheClassTableRaisesUnknown)
{
    // The class table has one entry, so index 3 has no name and the error text falls back to a
    // placeholder.
    auto storage
        = TStorage::OpenMemory(image(cat({ le16(3), le16(0xFFFF), le32(0) }), { { "TTestItem", 0 } }));
    try {
        storage->ReadNewObject();
        FAIL() << "an unknown class index was accepted";
    } catch (const EClassNotFound& error) {
        EXPECT_STREQ(error.what(), "<unknown>");
    }
}

TEST_F(StorageTest, AReferenceToAKnownObjectLoadsThatObject)
{
    TTestItem known(0);
    auto storage = TStorage::OpenMemory(image(cat({ le16(0), le16(0), le32(99) }), { { "TTestItem", 0 } }));
    // The reference 0 is a position in this list, which the reader has to fill before reading. The
    // stored body is then loaded into that object, changing its value from 0 to 99.
    storage->KnownObjects().push_back(&known);
    EXPECT_EQ(storage->ReadObject(nullptr), &known);
    EXPECT_EQ(known.value, 99);

    auto unknown = TStorage::OpenMemory(image(cat({ le16(0), le16(1), le32(99) }), { { "TTestItem", 0 } }));
    EXPECT_THROW(unknown->ReadObject(nullptr), EReadError) << "no known object 1";
}

// Whoever calls ReadNewObject frees the result, so a reference to a known
// object there would free an object that belongs to somebody else.
TEST_F(StorageTest, ReadNewObjectRefusesAReferenceToAKnownObject)
{
    TTestItem known(5);
    auto storage = TStorage::OpenMemory(image(cat({ le16(0), le16(0), le32(99) }), { { "TTestItem", 0 } }));
    storage->KnownObjects().push_back(&known);
    EXPECT_THROW(storage->ReadNewObject(), EReadError);
    // Still 5 and not 99, so the refusal comes before the body is loaded into the object.
    EXPECT_EQ(known.value, 5);
}

TEST_F(StorageTest, AnObjectThatFailsToLoadIsFreedBeforeTheErrorPassesOn)
{
    // The body is cut short: Load's ReadLong runs past the data.
    auto storage
        = TStorage::OpenMemory(image(cat({ le16(0), le16(0xFFFF), le16(1) }), { { "TTestItem", 0 } }));
    EXPECT_THROW(storage->ReadNewObject(), EReadError);
    // The half-loaded object was never handed to a caller, so the storage has to destroy it. The
    // one counted load shows that the failure came from inside Load.
    EXPECT_EQ(tally().alive, 0);
    EXPECT_EQ(tally().loads, 1);
}

TEST_F(StorageTest, BufferedFileStorageRoundTripsAndKeepsItsLogicalPosition)
{
    // The process id keeps test processes running at the same time from sharing a file.
    const auto path
        = std::filesystem::temp_directory_path() / ("kelvaro-storage-" + std::to_string(::getpid()) + ".bin");
    {
        auto storage = TStorage::CreateFile(path);
        EXPECT_TRUE(storage->Buffered());
        for (std::int32_t i = 0; i < 3000; ++i)
            storage->WriteLong(i);
        // The logical position counts the bytes asked for, 8 + 12000 = 12008, even while part of
        // them is still in the buffer.
        EXPECT_EQ(storage->LogicalPosition(), 8 + 3000 * 4);
        storage->SetClassVersion(ClassOf<TTestItem>(), 2);
        // Finish completes the file, and the storage is destroyed at the end of this block, before
        // the file is opened again.
        storage->Finish();
    }
    {
        auto storage = TStorage::OpenFile(path);
        EXPECT_EQ(storage->GetClassVersion(ClassOf<TTestItem>()), 2);
        for (std::int32_t i = 0; i < 3000; ++i) {
            ASSERT_EQ(storage->ReadLong(), i);
            // Reading ahead into the buffer must not show here: after the first value the position
            // is 12, however much was fetched.
            ASSERT_EQ(storage->LogicalPosition(), 8 + (i + 1) * 4);
        }
        EXPECT_LE(storage->BufferIndex(), storage->BufferCount());
        // The class table still follows in the file, but it lies outside the data and must not be
        // handed out as such.
        EXPECT_THROW(storage->ReadByte(), EReadError);
    }
    std::filesystem::remove(path);
}

TEST_F(StorageTest, OpeningAFileThatDoesNotExistRaisesInOutError)
{
    EXPECT_THROW(TStorage::OpenFile("/nonexistent/kelvaro/none.bin"), EInOutError);
}

} // namespace
} // namespace kelvaro
