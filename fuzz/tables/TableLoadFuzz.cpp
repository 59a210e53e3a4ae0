// Loads arbitrary bytes as each kind of stored table, under both AllowNil
// settings. A load may fail only with one of the library's exceptions; when
// it succeeds, the table is stored, the image loaded again and stored again,
// and the two images must be equal.
//
// The custom mutator knows the image's frame: it mutates the data or the
// class table and then writes the header's trailer offset to match, so that
// most inputs get past the header checks to the tables' own.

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
#include <string>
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

#ifdef KELVARO_LIBFUZZER

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t maxSize);

namespace {

// The classes an image of this target's tables may name, so that a class
// table built by the mutator refers to classes that exist.
const char* const KnownClasses[]
    = { "TBaseTable", "TDataTable", "TPointerTable", "TObjectTable", "TMultiObjectTable", "TFuzzItem" };

struct Frame {
    std::vector<std::uint8_t> data;
    std::vector<std::uint8_t> trailer;
};

// Splits an input into its data and its class table where its header is
// sound; anything else becomes the data of an image with every known class.
Frame split(const std::uint8_t* bytes, std::size_t size)
{
    Frame frame;
    if (size >= 8 && std::memcmp(bytes, "KVST", 4) == 0) {
        const std::uint32_t offset
            = bytes[4] | bytes[5] << 8 | bytes[6] << 16 | static_cast<std::uint32_t>(bytes[7]) << 24;
        if (offset >= 8 && offset <= size) {
            frame.data.assign(bytes + 8, bytes + offset);
            frame.trailer.assign(bytes + offset, bytes + size);
            return frame;
        }
    }
    frame.data.assign(bytes, bytes + size);
    const auto count = static_cast<std::uint16_t>(std::size(KnownClasses));
    frame.trailer = { static_cast<std::uint8_t>(count), static_cast<std::uint8_t>(count >> 8) };
    for (const char* name : KnownClasses) {
        const std::string text(name);
        frame.trailer.insert(frame.trailer.end(), { 1, 0, static_cast<std::uint8_t>(text.size()) });
        frame.trailer.insert(frame.trailer.end(), text.begin(), text.end());
    }
    return frame;
}

// Mutates part in place, letting it grow by at most room bytes.
void mutatePart(std::vector<std::uint8_t>& part, std::size_t room)
{
    const std::size_t size = part.size();
    part.resize(size + room);
    part.resize(LLVMFuzzerMutate(part.data(), size, size + room));
}

} // namespace

extern "C" std::size_t LLVMFuzzerCustomMutator(
    std::uint8_t* data, std::size_t size, std::size_t maxSize, unsigned int seed)
{
    Frame frame = split(data, size);
    if (8 + frame.data.size() + frame.trailer.size() > maxSize)
        return LLVMFuzzerMutate(data, size, maxSize);
    const std::size_t room = maxSize - 8 - frame.data.size() - frame.trailer.size();
    switch (seed % 8) {
    case 0: {
        // A class's format version: the versions every reader knows and one
        // beyond. The entries are walked, since their names differ in length.
        std::vector<std::size_t> versions;
        for (std::size_t at = 2; at + 3 <= frame.trailer.size(); at += 3 + frame.trailer[at + 2])
            versions.push_back(at);
        if (!versions.empty()) {
            const std::size_t at = versions[(seed / 8) % versions.size()];
            frame.trailer[at] = static_cast<std::uint8_t>((seed / 64) % 4);
            frame.trailer[at + 1] = 0;
        }
        break;
    }
    case 1:
        mutatePart(frame.trailer, room);
        break;
    default:
        mutatePart(frame.data, room);
        break;
    }
    const auto offset = static_cast<std::uint32_t>(8 + frame.data.size());
    const std::uint8_t header[8]
        = { 'K', 'V', 'S', 'T', static_cast<std::uint8_t>(offset), static_cast<std::uint8_t>(offset >> 8),
              static_cast<std::uint8_t>(offset >> 16), static_cast<std::uint8_t>(offset >> 24) };
    std::memcpy(data, header, 8);
    std::memcpy(data + 8, frame.data.data(), frame.data.size());
    std::memcpy(data + 8 + frame.data.size(), frame.trailer.data(), frame.trailer.size());
    return 8 + frame.data.size() + frame.trailer.size();
}

#endif
