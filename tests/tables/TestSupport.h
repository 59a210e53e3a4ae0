#pragma once

// Shared fixtures of the table tests: an integer table with a real order, a
// stored test object that counts what happens to it, a replaceable allocator
// that fails on demand, and a builder for whole storage images.

#include "services/Exceptions.h"
#include "tables/ClassRegistry.h"
#include "tables/MemoryRoutines.h"
#include "tables/TDataTable.h"
#include "tables/TObjectTable.h"
#include "tables/TStorage.h"
#include "tables/TTypedTable.h"
#include "tables/TableErrors.h"
#include "tables/TableModule.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kelvaro::test {

// A data table of 32-bit integers ordered by value; FreeItem calls are logged.
class IntTable : public TTypedTable<std::int32_t> {
public:
    TClass ClassType() const override { return ClassOf<IntTable>(); }
    IntTable() = default;
    explicit IntTable(TBlank blank)
        : TTypedTable(blank)
    {
    }
    std::int32_t Compare(const void* a, const void* b) const override;
    void FreeItem(std::int32_t index) override { freed.push_back((*this)[index]); }

    // The live items in slot order.
    std::vector<std::int32_t> values() const { return { begin(), end() }; }

    std::vector<std::int32_t> freed;
};

// Items of 4 bytes whose order looks only at the low 16 bits, so that items
// can compare equal without being identical.
class KeyedTable : public TTypedTable<std::int32_t> {
public:
    TClass ClassType() const override { return ClassOf<KeyedTable>(); }
    std::int32_t Compare(const void* a, const void* b) const override;
    std::vector<std::int32_t> values() const { return { begin(), end() }; }
};

// Counts constructions, loads and destructions of test objects.
struct Tally {
    int alive = 0;
    int loads = 0;
    int loadeds = 0;
    std::vector<std::int32_t> destroyed; // values, in order of destruction
};
Tally& tally();

class TTestItem : public TStored {
public:
    TClass ClassType() const override { return ClassOf<TTestItem>(); }
    TTestItem() { ++tally().alive; }
    explicit TTestItem(std::int32_t value)
        : value(value)
    {
        ++tally().alive;
    }
    ~TTestItem() override
    {
        --tally().alive;
        tally().destroyed.push_back(value);
    }
    void Load(TStorage& storage) override;
    void Loaded() override;
    void Store(TStorage& storage) override;
    void Assign(const TPersistent* source) override;

    std::int32_t value = 0;
    int loadCalls = 0;
    int loadedCalls = 0;
    bool loadedAfterLoad = false;
};

// A second class of stored item, with a text.
class TOtherItem : public TTestItem {
public:
    TClass ClassType() const override { return ClassOf<TOtherItem>(); }
    TOtherItem() = default;
    TOtherItem(std::int32_t value, std::string text)
        : TTestItem(value)
        , text(std::move(text))
    {
    }
    void Load(TStorage& storage) override;
    void Store(TStorage& storage) override;
    void Assign(const TPersistent* source) override;

    std::string text;
};

// Registers the table and test classes for a test's lifetime.
class TablesEnvironment {
public:
    TablesEnvironment();
    ~TablesEnvironment();
};

// Replaces the re-allocation primitive for a scope. Allocations (not frees)
// are counted; the one with the number failAt (counted from 0) and every later
// one fail, or none when failAt is negative. Only requests of at least minSize
// bytes count and can fail.
class FailingAllocator {
public:
    explicit FailingAllocator(long failAt, std::size_t minSize = 0);
    ~FailingAllocator();
    FailingAllocator(const FailingAllocator&) = delete;
    FailingAllocator& operator=(const FailingAllocator&) = delete;
    static long allocations();

private:
    ReallocFunction m_previous;
};

using Bytes = std::vector<std::uint8_t>;

// Little-endian pieces for golden vectors.
Bytes le16(std::uint16_t v);
Bytes le32(std::int32_t v);
Bytes str(const std::string& s);
Bytes cat(std::initializer_list<Bytes> parts);

// A whole storage image: header, data, and the class table (name, version).
Bytes image(const Bytes& data, const std::vector<std::pair<std::string, std::uint16_t>>& classes);
// The data part of an image (between header and trailer).
Bytes dataOf(const Bytes& image);

// Stores object with WriteObjectBody (or WriteObject) and answers the image.
Bytes storeBody(const TStored& object, std::uint16_t allowNil = 0);
Bytes storeObject(const TStored* object, std::uint16_t allowNil = 0);

template <class T> std::unique_ptr<T> loadBody(const Bytes& bytes, std::uint16_t allowNil = 0)
{
    auto storage = TStorage::OpenMemory(bytes);
    storage->SetAllowNil(allowNil);
    std::unique_ptr<TStored> object = storage->ReadObjectOf(ClassOf<T>());
    return std::unique_ptr<T>(dynamic_cast<T*>(object.release()));
}

} // namespace kelvaro::test
