// Loads arbitrary bytes as each kind of stored table, under both AllowNil
// settings. A load may fail only with one of the library's exceptions; when
// it succeeds, the table is stored, the image loaded again and stored again,
// and the two images must be equal.

#include "services/Exceptions.h"
#include "tables/ClassRegistry.h"
#include "tables/TDataTable.h"
#include "tables/TMultiObjectTable.h"
#include "tables/TObjectTable.h"
#include "tables/TPointerTable.h"
#include "tables/TStorage.h"
#include "tables/TableModule.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using namespace kelvaro;

// An item class for object tables: a number and a text.
class TFuzzItem : public TStored {
public:
    TClass ClassType() const override { return ClassOf<TFuzzItem>(); }
    void Load(TStorage& storage) override
    {
        m_value = storage.ReadLong();
        storage.ReadString(m_text);
    }
    void Store(TStorage& storage) override
    {
        storage.WriteLong(m_value);
        storage.WriteString(m_text);
    }

private:
    std::int32_t m_value = 0;
    std::string m_text;
};

enum class Kind { Data, Pointer, Object, MultiObject, ByClass };
constexpr Kind Kinds[] = { Kind::Data, Kind::Pointer, Kind::Object, Kind::MultiObject, Kind::ByClass };

std::unique_ptr<TStored> load(TStorage& storage, Kind kind)
{
    switch (kind) {
    case Kind::Data:
        return storage.ReadObjectOf(ClassOf<TDataTable>());
    case Kind::Pointer:
        return storage.ReadObjectOf(ClassOf<TPointerTable>());
    case Kind::Object:
        return storage.ReadObjectOf(ClassOf<TObjectTable>());
    case Kind::MultiObject:
        return storage.ReadObjectOf(ClassOf<TMultiObjectTable>());
    case Kind::ByClass:
        return storage.ReadNewObject();
    }
    return nullptr;
}

std::vector<std::uint8_t> store(const TStored* object, Kind kind, std::uint16_t allowNil)
{
    auto storage = TStorage::CreateInMemory();
    storage->SetAllowNil(allowNil);
    if (kind == Kind::ByClass)
        storage->WriteObject(object);
    else
        storage->WriteObjectBody(object);
    storage->Finish();
    return storage->MemoryBytes();
}

std::unique_ptr<TStored> loadImage(const std::vector<std::uint8_t>& bytes, Kind kind, std::uint16_t allowNil)
{
    auto storage = TStorage::OpenMemory(bytes);
    storage->SetAllowNil(allowNil);
    return load(*storage, kind);
}

[[noreturn]] void fail(const char* what, Kind kind, std::uint16_t allowNil)
{
    std::fprintf(stderr, "table_load: %s (kind %d, allowNil %u)\n", what, static_cast<int>(kind), allowNil);
    std::abort();
}

// The holes of a static table are exactly the chain from FreeHead, in
// ascending order, and the live count matches them.
void checkConsistent(const TBaseTable& table)
{
    std::int32_t holes = 0;
    std::int32_t expected = table.FreeHead();
    for (std::int32_t i = 0; i < table.Count(); ++i) {
        if (!table.IsFreeSlot(i))
            continue;
        ++holes;
        if (i != expected) {
            std::fprintf(stderr, "table_load: hole %d is not where the chain says (%d)\n", i, expected);
            std::abort();
        }
        std::memcpy(&expected, table.ItemPtr(i), sizeof expected);
    }
    if (expected != -1 || table.LiveCount() != table.Count() - holes) {
        std::fprintf(stderr, "table_load: chain or live count broken\n");
        std::abort();
    }
}

constexpr std::int32_t maxExercisedCount = 1 << 16;

// Changes a loaded table a little, checking it after every step: a table
// that loads must also be safe to use.
void exercise(TStored* object, std::uint8_t seed)
{
    auto* table = dynamic_cast<TBaseTable*>(object);
    // Large tables are legal, but walking millions of slots after every step
    // would spend the fuzzer's time on one input instead of many.
    if (table == nullptr || table->Count() > maxExercisedCount)
        return;
    const std::vector<std::uint8_t> zeros(table->ItemSize(), 0);
    auto attempt = [&](auto&& step) {
        try {
            step();
        } catch (const kelvaro::Exception&) {
        }
        checkConsistent(*table);
    };
    checkConsistent(*table);
    attempt([&] { table->Add(zeros.data()); });
    attempt([&] {
        if (table->Count() > 0) {
            const std::int32_t index = seed % table->Count();
            if (!table->IsFreeSlot(index))
                table->Delete(index);
        }
    });
    attempt([&] { table->Add(zeros.data()); });
    attempt([&] { table->SetStatic(!table->Static()); });
    attempt([&] { table->Add(zeros.data()); });
    attempt([&] { table->Clear(); });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool initialised = [] {
        InitTableModule();
        RegisterClasses({ ClassOf<TFuzzItem>() });
        return true;
    }();
    (void)initialised;

    const std::vector<std::uint8_t> input(data, data + size);
    for (Kind kind : Kinds) {
        for (std::uint16_t allowNil : { 0, 1 }) {
            std::unique_ptr<TStored> first;
            try {
                first = loadImage(input, kind, allowNil);
            } catch (const kelvaro::Exception&) {
                continue;
            }
            if (first == nullptr)
                continue;
            std::vector<std::uint8_t> once;
            std::vector<std::uint8_t> twice;
            try {
                once = store(first.get(), kind, allowNil);
                std::unique_ptr<TStored> second = loadImage(once, kind, allowNil);
                if (second == nullptr)
                    fail("the stored image loaded as nil", kind, allowNil);
                twice = store(second.get(), kind, allowNil);
                exercise(second.get(), size > 0 ? data[size - 1] : 0);
            } catch (const kelvaro::Exception& error) {
                std::fprintf(stderr, "table_load: %s\n", error.what());
                fail("a loaded table could not be stored and loaded again", kind, allowNil);
            }
            if (once != twice)
                fail("the image changed on its second round trip", kind, allowNil);
        }
    }
    return 0;
}
