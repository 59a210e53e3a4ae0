// The tables beside the nearest standard container doing the same work, on
// 4-byte and 16-byte items. Each pair of benchmarks has the same name but for
// its last word (Table or Std), so that the output reads as ratios.
//
// Sizes run from 10 to 1e6 items (10 to 200 are the sizes the game's own
// tables have), except where the work grows with the square of the count
// (inserting at the front of an unsorted table, and inserting into a sorted
// table or vector), which stop at 1e4 and 1e5.
//
// Both sides get their memory from the same C allocator. glibc moves its
// threshold for serving a block straight from the system after the first such
// block is freed, so a figure could depend on what ran before it (a 1e5-item
// vector took 356 or 3,705 us by the order of the benchmarks); main fixes the
// thresholds before any benchmark runs, so every run starts from the same state.

#include "DispatchFloor.h"
#include "TableItems.h"
#include "tables/TDataTable.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <random>
#include <set>
#include <span>
#include <unordered_set>
#include <vector>

namespace {

using namespace kelvaro;

constexpr std::int64_t Sizes[] = { 10, 100, 200, 1000, 10000, 100000, 1000000 };
constexpr std::int64_t MaxItems = 1000000;
constexpr std::int64_t MaxSquareItems = 10000;
constexpr std::int64_t MaxSortedInsertItems = 100000;
constexpr int LookupsPerIteration = 4096;
constexpr int ScansPerIteration = 16;
constexpr unsigned Seed = 20261218;

using bench::Item16;
using bench::Item4;

// A data table ordered by the item's key.
template <class Item> class KeyTable : public TDataTable {
public:
    KeyTable()
        : TDataTable(sizeof(Item))
    {
    }
    std::int32_t Compare(const void* a, const void* b) const override
    {
        const std::int32_t x = static_cast<const Item*>(a)->key;
        const std::int32_t y = static_cast<const Item*>(b)->key;
        return x < y ? -1 : x > y ? 1 : 0;
    }
};

template <class Item> std::vector<Item> randomItems(std::int64_t n, std::int32_t range = 0x7FFFFFFF)
{
    std::mt19937 generator(Seed);
    std::uniform_int_distribution<std::int32_t> draw(0, range);
    std::vector<Item> items(static_cast<std::size_t>(n));
    for (auto& item : items) {
        std::memset(&item, 0, sizeof item);
        item.key = draw(generator);
    }
    return items;
}

template <class Item> std::vector<Item> distinctItems(std::int64_t n)
{
    std::vector<Item> items = randomItems<Item>(n);
    for (std::size_t i = 0; i < items.size(); ++i)
        items[i].key = static_cast<std::int32_t>(i * 2654435761u % 0x7FFFFFFF);
    std::sort(items.begin(), items.end());
    items.erase(
        std::unique(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.key == b.key; }),
        items.end());
    std::shuffle(items.begin(), items.end(), std::mt19937(Seed));
    return items;
}

void setItems(benchmark::State& state, std::int64_t perIteration)
{
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * perIteration);
}

// ---- Add (append) ----

// Appending needs no order, so the table is the library's own data table,
// whose Add takes the library's path (no virtual call).
template <class Item> void Add_Table(benchmark::State& state)
{
    const auto items = randomItems<Item>(state.range(0));
    for (auto _ : state) {
        TDataTable table(sizeof(Item));
        for (const Item& item : items)
            table.Add(&item);
        benchmark::DoNotOptimize(table.Data());
    }
    setItems(state, state.range(0));
}

// A descendant that overrides Insert (counting its calls) appends through the
// virtual Insert and InsertAt, as every descendant does. Not a pair.
template <class Item> class CountingInsertTable : public KeyTable<Item> {
public:
    std::int32_t Insert(std::int32_t index, const void* item) override
    {
        ++inserts;
        return KeyTable<Item>::Insert(index, item);
    }
    std::int64_t inserts = 0;
};

template <class Item> void Add_Descendant(benchmark::State& state)
{
    const auto items = randomItems<Item>(state.range(0));
    std::int64_t calls = 0;
    for (auto _ : state) {
        CountingInsertTable<Item> table;
        for (const Item& item : items)
            table.Add(&item);
        benchmark::DoNotOptimize(table.Data());
        calls += table.inserts;
    }
    // The override ran once for every item appended.
    if (calls != static_cast<std::int64_t>(state.iterations()) * state.range(0))
        state.SkipWithError("the descendant's Insert was not called for every Add");
    state.counters["inserts_per_add"] = static_cast<double>(calls)
        / static_cast<double>(static_cast<std::int64_t>(state.iterations()) * state.range(0));
    setItems(state, state.range(0));
}

// ---- Delete the last item, beside pop_back ----

// Only the deletions are timed (the fill of each iteration is not), and each
// side reads its count after every deletion, so that neither loop can be
// folded into one assignment.
template <class Item> void DeleteLast_Table(benchmark::State& state)
{
    const auto items = randomItems<Item>(state.range(0));
    for (auto _ : state) {
        TDataTable table(sizeof(Item));
        for (const Item& item : items)
            table.Add(&item);
        const auto start = std::chrono::steady_clock::now();
        while (table.Count() > 0) {
            table.Delete(table.Count() - 1);
            benchmark::DoNotOptimize(table.Count());
        }
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    setItems(state, state.range(0));
}

template <class Item> void DeleteLast_Std(benchmark::State& state)
{
    const auto items = randomItems<Item>(state.range(0));
    for (auto _ : state) {
        std::vector<Item> vector;
        for (const Item& item : items)
            vector.push_back(item);
        const auto start = std::chrono::steady_clock::now();
        while (!vector.empty()) {
            vector.pop_back();
            benchmark::DoNotOptimize(vector.size());
        }
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    setItems(state, state.range(0));
}

template <class Item> void Add_Std(benchmark::State& state)
{
    const auto items = randomItems<Item>(state.range(0));
    for (auto _ : state) {
        std::vector<Item> vector;
        for (const Item& item : items)
            vector.push_back(item);
        benchmark::DoNotOptimize(vector.data());
    }
    setItems(state, state.range(0));
}

// The calls alone: see DispatchFloor.h. Not a pair, and so registered apart.
template <class Item> void Add_DispatchFloor(benchmark::State& state)
{
    const auto items = randomItems<Item>(state.range(0));
    for (auto _ : state) {
        bench::DispatchFloor<Item> floor(static_cast<std::int32_t>(state.range(0)));
        for (const Item& item : items)
            floor.Add(&item);
        benchmark::DoNotOptimize(floor.Data());
    }
    setItems(state, state.range(0));
}

// ---- Insert at the front of an unsorted table ----

template <class Item> void InsertFront_Table(benchmark::State& state)
{
    const auto items = randomItems<Item>(state.range(0));
    for (auto _ : state) {
        KeyTable<Item> table;
        for (const Item& item : items)
            table.Insert(0, &item);
        benchmark::DoNotOptimize(table.Data());
    }
    setItems(state, state.range(0));
}

template <class Item> void InsertFront_Std(benchmark::State& state)
{
    const auto items = randomItems<Item>(state.range(0));
    for (auto _ : state) {
        std::vector<Item> vector;
        for (const Item& item : items)
            vector.insert(vector.begin(), item);
        benchmark::DoNotOptimize(vector.data());
    }
    setItems(state, state.range(0));
}

// ---- Insert into a sorted table (Add goes where the order puts it) ----

template <class Item> void SortedInsert_Table(benchmark::State& state)
{
    const auto items = randomItems<Item>(state.range(0));
    for (auto _ : state) {
        KeyTable<Item> table;
        table.SetSorted(true);
        for (const Item& item : items)
            table.Add(&item);
        benchmark::DoNotOptimize(table.Data());
    }
    setItems(state, state.range(0));
}

template <class Item> void SortedInsert_Std(benchmark::State& state)
{
    const auto items = randomItems<Item>(state.range(0));
    for (auto _ : state) {
        std::vector<Item> vector;
        for (const Item& item : items)
            vector.insert(std::lower_bound(vector.begin(), vector.end(), item), item);
        benchmark::DoNotOptimize(vector.data());
    }
    setItems(state, state.range(0));
}

// ---- Insert into a unique table, beside std::set ----

template <class Item> void UniqueInsert_Table(benchmark::State& state)
{
    const auto items = distinctItems<Item>(state.range(0));
    for (auto _ : state) {
        KeyTable<Item> table;
        table.SetUnique(true);
        for (const Item& item : items)
            table.Add(&item);
        benchmark::DoNotOptimize(table.Data());
    }
    setItems(state, static_cast<std::int64_t>(items.size()));
}

template <class Item> void UniqueInsert_Std(benchmark::State& state)
{
    const auto items = distinctItems<Item>(state.range(0));
    for (auto _ : state) {
        std::set<Item> set;
        for (const Item& item : items)
            set.insert(item);
        benchmark::DoNotOptimize(set.size());
    }
    setItems(state, static_cast<std::int64_t>(items.size()));
}

// ---- Delete half of a static table and fill the holes again ----

template <class Item> void HoleReuse_Table(benchmark::State& state)
{
    const auto items = randomItems<Item>(state.range(0));
    KeyTable<Item> table;
    table.SetStatic(true);
    for (const Item& item : items)
        table.Add(&item);
    const auto n = static_cast<std::int32_t>(items.size());
    for (auto _ : state) {
        for (std::int32_t i = 0; i < n - 1; i += 2)
            table.Delete(i);
        for (std::int32_t i = 0; i < n - 1; i += 2)
            benchmark::DoNotOptimize(table.Add(&items[static_cast<std::size_t>(i)]));
    }
    setItems(state, state.range(0));
}

// The standard equivalent keeps indices stable with a vector, a live flag
// for each slot (as the table's bitmap tells holes from items) and a stack of
// free indices.
template <class Item> void HoleReuse_Std(benchmark::State& state)
{
    const auto items = randomItems<Item>(state.range(0));
    std::vector<Item> vector(items);
    std::vector<bool> live(items.size(), true);
    std::vector<std::int32_t> freeSlots;
    const auto n = static_cast<std::int32_t>(items.size());
    for (auto _ : state) {
        for (std::int32_t i = 0; i < n - 1; i += 2) {
            live[static_cast<std::size_t>(i)] = false;
            freeSlots.push_back(i);
        }
        for (std::int32_t i = 0; i < n - 1; i += 2) {
            const std::int32_t slot = freeSlots.back();
            freeSlots.pop_back();
            vector[static_cast<std::size_t>(slot)] = items[static_cast<std::size_t>(i)];
            live[static_cast<std::size_t>(slot)] = true;
            benchmark::DoNotOptimize(slot);
        }
        benchmark::DoNotOptimize(live);
    }
    setItems(state, state.range(0));
}

// ---- Find in a sorted table ----

// The keys of the sorted and unique searches: a pseudo-random sequence far
// longer than one iteration's lookups, the same for both sides, each
// iteration taking the next LookupsPerIteration of them. Were the same keys
// searched in every iteration, the branch predictor would learn the paths of
// a small table's search, and the side with more branches would gain more (a
// sorted vector of 1e3 items took 25 to 75 us from one run to the next, and a
// search whose bounds move by masks, which gains nothing from it, looked 2 to
// 3 times slower than one with branches). Half the keys are items of the
// table, picked at random, and half are drawn from the whole key range, which
// the table almost never holds, so that both a match and a miss count.
template <class Item> class LookupKeys {
public:
    explicit LookupKeys(const std::vector<Item>& items)
    {
        std::mt19937 generator(Seed + 1);
        std::uniform_int_distribution<std::size_t> pick(0, items.size() - 1);
        std::uniform_int_distribution<std::int32_t> draw(0, 0x7FFFFFFF);
        m_keys.resize(SequenceLength);
        for (std::size_t i = 0; i < m_keys.size(); ++i) {
            if (i % 2 == 0) {
                m_keys[i] = items[pick(generator)];
            } else {
                std::memset(&m_keys[i], 0, sizeof(Item));
                m_keys[i].key = draw(generator);
            }
        }
        std::shuffle(m_keys.begin(), m_keys.end(), generator);
    }
    // The next lookups of the sequence, starting again at its beginning after
    // its end.
    std::span<const Item> next()
    {
        const std::span<const Item> keys(m_keys.data() + m_next, PerIteration);
        m_next = (m_next + PerIteration) % SequenceLength;
        return keys;
    }

private:
    static constexpr auto PerIteration = static_cast<std::size_t>(LookupsPerIteration);
    static constexpr std::size_t SequenceLength = std::size_t { 1 } << 18;
    static_assert(SequenceLength % PerIteration == 0);
    std::vector<Item> m_keys;
    std::size_t m_next = 0;
};

template <class Item> void SortedFind_Table(benchmark::State& state)
{
    const auto items = randomItems<Item>(state.range(0));
    KeyTable<Item> table;
    for (const Item& item : items)
        table.Add(&item);
    table.SetSorted(true);
    LookupKeys<Item> keys(items);
    for (auto _ : state) {
        for (const Item& key : keys.next()) {
            std::int32_t index = 0;
            benchmark::DoNotOptimize(table.Find(&key, index));
            benchmark::DoNotOptimize(index);
        }
    }
    setItems(state, LookupsPerIteration);
}

template <class Item> void SortedFind_Std(benchmark::State& state)
{
    const auto items = randomItems<Item>(state.range(0));
    std::vector<Item> vector(items);
    std::sort(vector.begin(), vector.end());
    LookupKeys<Item> keys(items);
    for (auto _ : state) {
        for (const Item& key : keys.next())
            benchmark::DoNotOptimize(std::lower_bound(vector.begin(), vector.end(), key));
    }
    setItems(state, LookupsPerIteration);
}

template <class Item> void UniqueFind_Table(benchmark::State& state)
{
    const auto items = distinctItems<Item>(state.range(0));
    KeyTable<Item> table;
    for (const Item& item : items)
        table.Add(&item);
    // Filled unsorted and then made unique: one sort instead of n insertions.
    table.SetUnique(true);
    LookupKeys<Item> keys(items);
    for (auto _ : state) {
        for (const Item& key : keys.next()) {
            std::int32_t index = 0;
            benchmark::DoNotOptimize(table.Find(&key, index));
        }
    }
    setItems(state, LookupsPerIteration);
}

template <class Item> void UniqueFind_Std(benchmark::State& state)
{
    const auto items = distinctItems<Item>(state.range(0));
    const std::set<Item> set(items.begin(), items.end());
    LookupKeys<Item> keys(items);
    for (auto _ : state) {
        for (const Item& key : keys.next())
            benchmark::DoNotOptimize(set.find(key));
    }
    setItems(state, LookupsPerIteration);
}

// The same lookups in a hash set: not a pair (the table's data structure is
// fixed as a sorted block), and so registered apart, as a stated figure.
struct KeyHash {
    template <class Item> std::size_t operator()(const Item& item) const
    {
        return std::hash<std::int32_t>()(item.key);
    }
};

template <class Item> void UniqueFind_UnorderedSet(benchmark::State& state)
{
    const auto items = distinctItems<Item>(state.range(0));
    const std::unordered_set<Item, KeyHash> set(items.begin(), items.end());
    LookupKeys<Item> keys(items);
    for (auto _ : state) {
        for (const Item& key : keys.next())
            benchmark::DoNotOptimize(set.find(key));
    }
    setItems(state, LookupsPerIteration);
}

// ---- Find in an unsorted table: a linear byte-wise scan ----

template <class Item> void UnsortedFind_Table(benchmark::State& state)
{
    const auto items = randomItems<Item>(state.range(0));
    KeyTable<Item> table;
    for (const Item& item : items)
        table.Add(&item);
    // Keys from the second half, so that each scan passes half the table or more.
    std::vector<Item> keys;
    for (int i = 0; i < ScansPerIteration; ++i)
        keys.push_back(
            items[items.size() / 2 + static_cast<std::size_t>(i) * (items.size() / 2) / ScansPerIteration]);
    for (auto _ : state) {
        for (const Item& key : keys) {
            std::int32_t index = 0;
            benchmark::DoNotOptimize(table.Find(&key, index));
        }
    }
    setItems(state, ScansPerIteration);
}

template <class Item> void UnsortedFind_Std(benchmark::State& state)
{
    const auto items = randomItems<Item>(state.range(0));
    std::vector<Item> keys;
    for (int i = 0; i < ScansPerIteration; ++i)
        keys.push_back(
            items[items.size() / 2 + static_cast<std::size_t>(i) * (items.size() / 2) / ScansPerIteration]);
    for (auto _ : state) {
        for (const Item& key : keys)
            benchmark::DoNotOptimize(std::find(items.begin(), items.end(), key));
    }
    setItems(state, ScansPerIteration);
}

// ---- Sort ----

template <class Item> void Sort_Table(benchmark::State& state)
{
    const auto items = randomItems<Item>(state.range(0));
    KeyTable<Item> table;
    for (const Item& item : items)
        table.Add(&item);
    for (auto _ : state) {
        std::memcpy(table.Data(), items.data(), items.size() * sizeof(Item));
        table.Sort();
        benchmark::DoNotOptimize(table.Data());
    }
    setItems(state, state.range(0));
}

template <class Item> void Sort_Std(benchmark::State& state)
{
    const auto items = randomItems<Item>(state.range(0));
    std::vector<Item> vector(items);
    for (auto _ : state) {
        std::memcpy(vector.data(), items.data(), items.size() * sizeof(Item));
        std::sort(vector.begin(), vector.end());
        benchmark::DoNotOptimize(vector.data());
    }
    setItems(state, state.range(0));
}

// ---- Iterate ----

template <class Item> void Iterate_Table(benchmark::State& state)
{
    const auto items = randomItems<Item>(state.range(0));
    KeyTable<Item> table;
    for (const Item& item : items)
        table.Add(&item);
    for (auto _ : state) {
        std::int64_t sum = 0;
        table.ForEach([&](void* item) {
            sum += static_cast<const Item*>(item)->key;
            return false;
        });
        benchmark::DoNotOptimize(sum);
    }
    setItems(state, state.range(0));
}

template <class Item> void Iterate_Std(benchmark::State& state)
{
    const auto items = randomItems<Item>(state.range(0));
    for (auto _ : state) {
        std::int64_t sum = 0;
        for (const Item& item : items)
            sum += item.key;
        benchmark::DoNotOptimize(sum);
    }
    setItems(state, state.range(0));
}

// The sizes up to maxItems.
void sizesUpTo(benchmark::internal::Benchmark* benchmark, std::int64_t maxItems)
{
    for (std::int64_t n : Sizes)
        if (n <= maxItems)
            benchmark->Arg(n);
}

#define KELVARO_PAIR(name, maxItems)                                                                         \
    BENCHMARK_TEMPLATE(name##_Table, Item4)                                                                  \
        ->Apply([](benchmark::internal::Benchmark* b) { sizesUpTo(b, maxItems); })                           \
        ->Unit(benchmark::kMicrosecond);                                                                     \
    BENCHMARK_TEMPLATE(name##_Std, Item4)                                                                    \
        ->Apply([](benchmark::internal::Benchmark* b) { sizesUpTo(b, maxItems); })                           \
        ->Unit(benchmark::kMicrosecond);                                                                     \
    BENCHMARK_TEMPLATE(name##_Table, Item16)                                                                 \
        ->Apply([](benchmark::internal::Benchmark* b) { sizesUpTo(b, maxItems); })                           \
        ->Unit(benchmark::kMicrosecond);                                                                     \
    BENCHMARK_TEMPLATE(name##_Std, Item16)                                                                   \
        ->Apply([](benchmark::internal::Benchmark* b) { sizesUpTo(b, maxItems); })                           \
        ->Unit(benchmark::kMicrosecond)

KELVARO_PAIR(Add, MaxItems);
BENCHMARK_TEMPLATE(Add_DispatchFloor, Item4)
    ->Apply([](benchmark::internal::Benchmark* b) { sizesUpTo(b, MaxItems); })
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(Add_DispatchFloor, Item16)
    ->Apply([](benchmark::internal::Benchmark* b) { sizesUpTo(b, MaxItems); })
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(Add_Descendant, Item4)
    ->Apply([](benchmark::internal::Benchmark* b) { sizesUpTo(b, MaxItems); })
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(Add_Descendant, Item16)
    ->Apply([](benchmark::internal::Benchmark* b) { sizesUpTo(b, MaxItems); })
    ->Unit(benchmark::kMicrosecond);
#define KELVARO_TIMED_PAIR(name, maxItems)                                                                   \
    BENCHMARK_TEMPLATE(name##_Table, Item4)                                                                  \
        ->Apply([](benchmark::internal::Benchmark* b) { sizesUpTo(b, maxItems); })                           \
        ->UseManualTime()                                                                                    \
        ->Unit(benchmark::kMicrosecond);                                                                     \
    BENCHMARK_TEMPLATE(name##_Std, Item4)                                                                    \
        ->Apply([](benchmark::internal::Benchmark* b) { sizesUpTo(b, maxItems); })                           \
        ->UseManualTime()                                                                                    \
        ->Unit(benchmark::kMicrosecond);                                                                     \
    BENCHMARK_TEMPLATE(name##_Table, Item16)                                                                 \
        ->Apply([](benchmark::internal::Benchmark* b) { sizesUpTo(b, maxItems); })                           \
        ->UseManualTime()                                                                                    \
        ->Unit(benchmark::kMicrosecond);                                                                     \
    BENCHMARK_TEMPLATE(name##_Std, Item16)                                                                   \
        ->Apply([](benchmark::internal::Benchmark* b) { sizesUpTo(b, maxItems); })                           \
        ->UseManualTime()                                                                                    \
        ->Unit(benchmark::kMicrosecond)
KELVARO_TIMED_PAIR(DeleteLast, MaxItems);
KELVARO_PAIR(InsertFront, MaxSquareItems);
KELVARO_PAIR(SortedInsert, MaxSortedInsertItems);
KELVARO_PAIR(UniqueInsert, MaxSortedInsertItems);
KELVARO_PAIR(HoleReuse, MaxItems);
KELVARO_PAIR(SortedFind, MaxItems);
KELVARO_PAIR(UniqueFind, MaxItems);
BENCHMARK_TEMPLATE(UniqueFind_UnorderedSet, Item4)
    ->Apply([](benchmark::internal::Benchmark* b) { sizesUpTo(b, MaxItems); })
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(UniqueFind_UnorderedSet, Item16)
    ->Apply([](benchmark::internal::Benchmark* b) { sizesUpTo(b, MaxItems); })
    ->Unit(benchmark::kMicrosecond);
KELVARO_PAIR(UnsortedFind, MaxItems);
KELVARO_PAIR(Sort, MaxItems);
KELVARO_PAIR(Iterate, MaxItems);

} // namespace

int main(int argc, char** argv)
{
    // Fixed thresholds (see the top of this file): blocks up to 256 MiB come
    // from the heap, and freed memory stays there for the next iteration.
    mallopt(M_MMAP_THRESHOLD, 256 << 20);
    mallopt(M_TRIM_THRESHOLD, 512 << 20);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
