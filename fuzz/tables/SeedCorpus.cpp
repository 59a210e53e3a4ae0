// Writes the seed corpus of table_load: real stored tables of every kind, small
// ones and ones of a few hundred slots (several KB, with long free chains and
// many nested objects, so that the fuzzer starts from the deep paths), and
// images in the older formats (version 0 and 1 of the base part, version 0 of
// the data part). Usage: table_load_seeds DIR

#include "tables/ClassRegistry.h"
#include "tables/TDataTable.h"
#include "tables/TMultiObjectTable.h"
#include "tables/TObjectTable.h"
#include "tables/TPointerTable.h"
#include "tables/TStorage.h"
#include "tables/TableModule.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace kelvaro;
using Bytes = std::vector<std::uint8_t>;

// Binary mode keeps a 0x0A byte in an image from becoming two bytes on Windows. A file that
// already has the name is replaced.
void save(const std::filesystem::path& dir, const std::string& name, const Bytes& bytes)
{
    std::ofstream out(dir / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Stores object in memory and returns the image. Without withClass only the body is written, so
// the reader has to know the class beforehand; with it, the reader can make an object of the class
// the image names.
Bytes stored(const TStored& object, bool withClass, std::uint16_t allowNil = 0)
{
    auto storage = TStorage::CreateInMemory();
    storage->SetAllowNil(allowNil);
    if (withClass)
        storage->WriteObject(&object);
    else
        storage->WriteObjectBody(&object);
    // The bytes are taken only after this call, once the image is complete.
    storage->Finish();
    return storage->MemoryBytes();
}

void put16(Bytes& out, std::uint16_t v)
{
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

// Low byte first. The value turns unsigned before the shift, so -1 comes out as four 0xFF bytes.
void put32(Bytes& out, std::int32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
}

// An image around data with the given class table, laid out as TStorage does.
Bytes image(const Bytes& data, const std::vector<std::pair<std::string, std::uint16_t>>& classes)
{
    Bytes out { 'K', 'V', 'S', 'T' };
    // The class table starts after the 4-byte mark, this 4-byte offset and the data: 39 bytes of
    // data put it at 47.
    put32(out, static_cast<std::int32_t>(8 + data.size()));
    out.insert(out.end(), data.begin(), data.end());
    put16(out, static_cast<std::uint16_t>(classes.size()));
    for (const auto& [name, version] : classes) {
        put16(out, version);
        // The length takes one byte, so a name may have at most 255 characters; "TDataTable" gives
        // 10, and no terminator follows it.
        out.push_back(static_cast<std::uint8_t>(name.size()));
        out.insert(out.end(), name.begin(), name.end());
    }
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::filesystem::create_directories(dir);
    InitTableModule();

    TDataTable plain(4);
    for (std::int32_t v : { 3, 1, 4, 1, 5 })
        plain.Add(&v);
    save(dir, "data-plain-v2", stored(plain, false));
    save(dir, "data-plain-by-class-v2", stored(plain, true));

    TDataTable holes(3);
    // Static has to be on before the deletes: they then leave holes, and the other items keep
    // their indices.
    holes.SetStatic(true);
    holes.SetKeepCapacity(true);
    for (std::uint8_t i = 0; i < 9; ++i) {
        const std::uint8_t item[3] = { i, static_cast<std::uint8_t>(i * 2), 7 };
        holes.Add(item);
    }
    // With the indices fixed, 4 and 5 still mean the fifth and sixth items after slot 1 is gone.
    // The free chain runs 1, 4, 5, and six of the nine items stay live.
    for (int i : { 1, 4, 5 })
        holes.Delete(i);
    save(dir, "data-static-holes-v2", stored(holes, false));

    TDataTable sorted(2);
    for (std::uint16_t v : { 9, 2, 7 })
        sorted.Add(&v);
    sorted.SetUnique(true);
    save(dir, "data-unique-by-class-allownil-v2", stored(sorted, true, 1));

    TPointerTable pointers(4);
    pointers.SetStatic(true);
    for (std::int32_t v = 0; v < 4; ++v)
        pointers.Add(&v);
    pointers.Delete(1);
    save(dir, "pointer-static-v2", stored(pointers, false));

    auto objects = TObjectTable::CreateOwning(nullptr);
    {
        auto* inner = new TDataTable(4);
        std::int32_t v = 42;
        inner->Add(&v);
        // Add takes the address of an item, and here the item is itself a TObject pointer, so each
        // new table first goes into a TObject* variable. The owning table takes charge of them;
        // nothing here deletes them.
        TObject* first = inner;
        TObject* second = new TMultiObjectTable(TObjectTable::OwningTag {}, nullptr);
        objects->Add(&first);
        objects->Add(&second);
    }
    save(dir, "object-nested-by-class-v2", stored(*objects, true));
    save(dir, "object-nested-allownil-v2", stored(*objects, false, 1));

    // One class is named for the items, where nullptr above lets a data table and a multi-object
    // table stand side by side.
    auto typed = TObjectTable::CreateOwning(ClassOf<TDataTable>());
    typed->SetStatic(true);
    for (int i = 0; i < 3; ++i) {
        TObject* table = new TDataTable(1);
        typed->Add(&table);
    }
    typed->Delete(1);
    save(dir, "object-item-class-v2", stored(*typed, false));

    // Tables of a few hundred slots.
    TDataTable manyHoles(4);
    manyHoles.SetStatic(true);
    for (std::int32_t v = 0; v < 600; ++v)
        manyHoles.Add(&v);
    // Frees slots 0, 3, 6 and so on to 597, 200 in all.
    for (std::int32_t i = 0; i < 600; i += 3)
        manyHoles.Delete(i);
    // The check passes over the 13 slots of these 40 that are free already, such as 402, so 27
    // more go. Together with slot 399 they form one unbroken run of 41 holes, and the table has
    // 227.
    for (std::int32_t i = 400; i < 440; ++i)
        if (!manyHoles.IsFreeSlot(i))
            manyHoles.Delete(i);
    save(dir, "data-static-many-holes-v2", stored(manyHoles, false));

    TDataTable manySorted(16);
    for (std::int32_t v = 0; v < 300; ++v) {
        // 7919 and 1000 share no factor, so the 300 first numbers all differ, and they arrive out
        // of order: 0, 919, 838.
        const std::int32_t item[4] = { (v * 7919) % 1000, v, -v, 0x5A5A5A5A };
        manySorted.Add(item);
    }
    manySorted.SetKeepCapacity(true);
    // Turned on only after the filling, so that it meets a table whose items are not yet in order.
    manySorted.SetSorted(true);
    save(dir, "data-sorted-many-by-class-v2", stored(manySorted, true));

    TPointerTable manyPointers(4);
    manyPointers.SetStatic(true);
    for (std::int32_t v = 0; v < 500; ++v)
        manyPointers.Add(&v);
    // Frees the odd slots 1 to 497: 249 holes, no two of them adjacent, with the first and the
    // last slot still live.
    for (std::int32_t i = 1; i < 499; i += 2)
        manyPointers.Delete(i);
    save(dir, "pointer-static-many-holes-v2", stored(manyPointers, false));

    auto manyObjects = TObjectTable::CreateOwning(nullptr);
    manyObjects->SetStatic(true);
    for (std::int32_t i = 0; i < 300; ++i) {
        TObject* object = nullptr;
        if (i % 3 == 2) {
            object = new TMultiObjectTable(TObjectTable::OwningTag {}, nullptr);
        } else {
            // Item sizes run from 1 to 5 and item counts from 1 to 4: i = 7 gives four items of 3
            // bytes. Add is told no length, so the buffer below has the largest size, 5.
            auto* inner = new TDataTable(static_cast<std::uint16_t>(1 + i % 5));
            for (std::int32_t k = 0; k <= i % 4; ++k) {
                const std::uint8_t item[5]
                    = { static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(k), 1, 2, 3 };
                inner->Add(item);
            }
            object = inner;
        }
        manyObjects->Add(&object);
    }
    // Makes 43 deletes, from slot 5 to slot 299, the last one on the table's final slot.
    for (std::int32_t i = 5; i < 300; i += 7)
        manyObjects->Delete(i);
    save(dir, "object-many-by-class-v2", stored(*manyObjects, true));
    save(dir, "object-many-allownil-v2", stored(*manyObjects, false, 1));

    auto manyTyped = TObjectTable::CreateOwning(ClassOf<TDataTable>());
    for (std::int32_t i = 0; i < 250; ++i) {
        auto* inner = new TDataTable(2);
        // Static and other inner tables alternate. For i = 0 both items added below are 0, so one
        // table holds equal items.
        inner->SetStatic(i % 2 == 0);
        for (std::uint16_t v : { static_cast<std::uint16_t>(i), static_cast<std::uint16_t>(i * 3) })
            inner->Add(&v);
        TObject* object = inner;
        manyTyped->Add(&object);
    }
    save(dir, "object-item-class-many-v2", stored(*manyTyped, false));

    // Older formats.
    Bytes v1;
    put16(v1, 4);
    v1.insert(v1.end(), { 0, 0, 1 });
    put32(v1, 100);
    put16(v1, 4);
    put32(v1, 3);
    // The free chain in 32-bit links: slot 1, then -1 for the end. The items below agree with it,
    // slot 1 holding -1 between the live 11 and 33.
    for (std::int32_t link : { 1, -1 })
        put32(v1, link);
    put32(v1, 2);
    for (std::int32_t v : { 11, -1, 33 })
        put32(v1, v);
    save(dir, "data-static-v1", image(v1, { { "TDataTable", 1 }, { "TBaseTable", 1 } }));

    Bytes v0;
    put16(v0, 4);
    v0.insert(v0.end(), { 0, 0, 1 });
    put16(v0, 500);
    put16(v0, 4);
    put16(v0, 5);
    // Links take 16 bits here, with 0xFFFF as the end. The 32-bit items below follow the same
    // chain: slot 1 holds 3 and slot 3 holds -1, which leaves 16, 18 and 20 live.
    for (std::uint16_t link : { 1, 3, 0xFFFF })
        put16(v0, link);
    put16(v0, 3);
    for (std::int32_t v : { 16, 3, 18, -1, 20, 0, 0, 0 })
        put32(v0, v);
    save(dir, "data-static-v0", image(v0, { { "TDataTable", 0 }, { "TBaseTable", 0 } }));

    Bytes object0;
    put16(object0, 1);
    object0.insert(object0.end(), { 0, 0, 0 });
    put16(object0, 10);
    put16(object0, 4);
    put16(object0, 1);
    object0.push_back(1);
    object0.push_back(0);
    put16(object0, 2);
    put16(object0, 0xFFFF);
    // The inner data table shares the storage's version 0 of the base part.
    Bytes innerTable = { 4, 0, 0, 0, 0, 0xFF, 0xFF, 4, 0, 1, 0, 0x2A, 0, 0, 0 };
    object0.insert(object0.end(), innerTable.begin(), innerTable.end());
    // Each class has its own version, so an old base part can stand beside version 1 of the two
    // derived classes.
    save(dir, "object-v0",
        image(object0, { { "TBaseTable", 0 }, { "TObjectTable", 1 }, { "TDataTable", 1 } }));

    DoneTableModule();
    return 0;
}
