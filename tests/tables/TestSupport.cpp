/*
 * Gives table tests their own stored items that record what happens to them, an allocator that
 * fails on cue, and byte builders for expected storage images. The tally and the allocator's
 * settings are shared by the whole process: constructing a TablesEnvironment resets the first,
 * constructing a FailingAllocator the second. Expected images come from image(), real ones from
 * storeBody() or storeObject(), and dataOf() cuts an image down to its data.
 */
#include "TestSupport.h"

#include "bytes/LittleEndian.h"
#include "tables/MemoryRoutines.h"

#include <cstdlib>
#include <stdexcept>

namespace kelvaro::test {

namespace {

std::int32_t readInt(const void* p)
{
    std::int32_t v = 0;
    std::memcpy(&v, p, sizeof v);
    return v;
}

long failAtAllocation = -1;
std::size_t failMinSize = 0;
long allocationCount = 0;

void* failingRealloc(void* block, std::size_t size)
{
    // A size of zero is a free. It is neither counted nor failed, so clean-up still works once
    // failures have begun.
    if (size == 0) {
        std::free(block);
        return nullptr;
    }
    if (size >= failMinSize) {
        const long number = allocationCount++;
        // With failAtAllocation at 2, requests 0 and 1 succeed and request 2 onwards gets null.
        // The old block stays valid then, as with realloc itself.
        if (failAtAllocation >= 0 && number >= failAtAllocation)
            return nullptr;
    }
    return std::realloc(block, size);
}

} // namespace

std::int32_t IntTable::Compare(const void* a, const void* b) const
{
    const std::int32_t x = readInt(a);
    const std::int32_t y = readInt(b);
    // Compared rather than subtracted, because x - y would overflow for a pair such as INT_MIN and
    // 1.
    return x < y ? -1 : x > y ? 1 : 0;
}

std::int32_t KeyedTable::Compare(const void* a, const void* b) const
{
    // Both keys lie in 0 to 65535, so their difference cannot overflow. 0x10005 and 0x20005 both
    // reduce to 5 and compare as 0.
    const std::int32_t x = readInt(a) & 0xFFFF;
    const std::int32_t y = readInt(b) & 0xFFFF;
    return x - y;
}

Tally& tally()
{
    static Tally counts;
    return counts;
}

void TTestItem::Load(TStorage& storage)
{
    ++loadCalls;
    ++tally().loads;
    value = storage.ReadLong();
}

void TTestItem::Loaded()
{
    ++loadedCalls;
    ++tally().loadeds;
    // Stays false if Loaded comes before Load, or after a second Load of the same item.
    loadedAfterLoad = loadCalls == 1;
}

void TTestItem::Store(TStorage& storage)
{
    storage.WriteLong(value);
}

void TTestItem::Assign(const TPersistent* source)
{
    const auto* item = dynamic_cast<const TTestItem*>(source);
    // The cast gives null for a null source as well as for a foreign class; the base class decides
    // what happens to both.
    if (item == nullptr) {
        TStored::Assign(source);
        return;
    }
    value = item->value;
}

void TOtherItem::Load(TStorage& storage)
{
    TTestItem::Load(storage);
    storage.ReadString(text);
}

void TOtherItem::Store(TStorage& storage)
{
    TTestItem::Store(storage);
    storage.WriteString(text);
}

void TOtherItem::Assign(const TPersistent* source)
{
    TTestItem::Assign(source);
    // A plain TTestItem as source passes on its value and leaves the text as it was.
    if (const auto* other = dynamic_cast<const TOtherItem*>(source))
        text = other->text;
}

TablesEnvironment::TablesEnvironment()
{
    InitTableModule();
    RegisterClasses({ ClassOf<TTestItem>(), ClassOf<TOtherItem>(), ClassOf<IntTable>() });
    tally() = Tally {};
}

TablesEnvironment::~TablesEnvironment()
{
    UnRegisterClasses({ ClassOf<TTestItem>(), ClassOf<TOtherItem>(), ClassOf<IntTable>() });
    DoneTableModule();
}

FailingAllocator::FailingAllocator(long failAt, std::size_t minSize)
    : m_previous(setReallocFunction(&failingRealloc))
{
    failAtAllocation = failAt;
    failMinSize = minSize;
    allocationCount = 0;
}

FailingAllocator::~FailingAllocator()
{
    setReallocFunction(m_previous);
    // The count is left alone, so allocations() can still be read after the scope has ended.
    failAtAllocation = -1;
}

long FailingAllocator::allocations()
{
    return allocationCount;
}

Bytes le16(std::uint16_t v)
{
    Bytes out;
    littleEndian::append16(out, v);
    return out;
}

Bytes le32(std::int32_t v)
{
    Bytes out;
    littleEndian::append32(out, static_cast<std::uint32_t>(v));
    return out;
}

Bytes str(const std::string& s)
{
    Bytes out;
    out.reserve(s.size() + 1);
    // The length takes a single byte, so the text may have at most 255 bytes.
    out.push_back(static_cast<std::uint8_t>(s.size()));
    for (char c : s)
        out.push_back(static_cast<std::uint8_t>(c));
    return out;
}

Bytes cat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

Bytes image(const Bytes& data, const std::vector<std::pair<std::string, std::uint16_t>>& classes)
{
    Bytes trailer = le16(static_cast<std::uint16_t>(classes.size()));
    // Appended in place: a class table of tens of thousands of names is built
    // in one pass.
    for (const auto& [name, version] : classes)
        for (const Bytes& part : { le16(version), str(name) })
            trailer.insert(trailer.end(), part.begin(), part.end());
    // The offset counts the four tag bytes and its own four: with 3 bytes of data it is 11, where
    // the trailer starts.
    return cat(
        { Bytes { 'K', 'V', 'S', 'T' }, le32(static_cast<std::int32_t>(8 + data.size())), data, trailer });
}

Bytes dataOf(const Bytes& bytes)
{
    if (bytes.size() < 8)
        throw std::runtime_error("not an image");
    std::uint32_t offset = 0;
    std::memcpy(&offset, bytes.data() + 4, 4);
    return Bytes(bytes.begin() + 8, bytes.begin() + offset);
}

Bytes storeBody(const TStored& object, std::uint16_t allowNil)
{
    auto storage = TStorage::CreateInMemory();
    storage->SetAllowNil(allowNil);
    storage->WriteObjectBody(&object);
    storage->Finish();
    return storage->MemoryBytes();
}

Bytes storeObject(const TStored* object, std::uint16_t allowNil)
{
    auto storage = TStorage::CreateInMemory();
    storage->SetAllowNil(allowNil);
    storage->WriteObject(object);
    storage->Finish();
    return storage->MemoryBytes();
}

} // namespace kelvaro::test
