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
#include <vector>

namespace {

using namespace kelvaro;

// An item class for object tables: a number and a text.
class TFuzzItem : public TStored {
public:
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
