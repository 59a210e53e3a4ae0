// Opening stored images: a class table of many names (each open checks that
// no name is listed twice), and the load of the forged images in the
// table_load corpus, which must be refused before they allocate beyond the
// load's budget.

#include "bytes/LittleEndian.h"
#include "services/Exceptions.h"
#include "tables/TStorage.h"
#include "tables/TStored.h"
#include "tables/TableModule.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using namespace kelvaro;
using Bytes = std::vector<std::uint8_t>;

// An image with no data and a class table of n distinct names.
Bytes classTableImage(std::int64_t n)
{
    Bytes out { 'K', 'V', 'S', 'T' };
    littleEndian::append32(out, 8);
    littleEndian::append16(out, static_cast<std::uint16_t>(n));
    for (std::int64_t i = 0; i < n; ++i) {
        const std::string name = "TClass" + std::to_string(i);
        littleEndian::append16(out, 0);
        out.push_back(static_cast<std::uint8_t>(name.size()));
        out.insert(out.end(), name.begin(), name.end());
    }
    return out;
}

void OpenClassTable(benchmark::State& state)
{
    const Bytes image = classTableImage(state.range(0));
    for (auto _ : state) {
        auto storage = TStorage::OpenMemory(image);
        benchmark::DoNotOptimize(storage->ClassNames().size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(OpenClassTable)->Arg(1000)->Arg(16384)->Arg(65533)->Unit(benchmark::kMillisecond);

Bytes corpusFile(const char* name)
{
    std::ifstream in(std::filesystem::path(KELVARO_TABLE_CORPUS) / name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void RefuseForgedImage(benchmark::State& state, const char* name)
{
    static const bool initialised = [] {
        InitTableModule();
        return true;
    }();
    (void)initialised;
    const Bytes image = corpusFile(name);
    if (image.empty()) {
        state.SkipWithError("the forged image is missing from the corpus");
        return;
    }
    for (auto _ : state) {
        try {
            TStorage::OpenMemory(image)->ReadNewObject();
            state.SkipWithError("the forged image loaded");
            return;
        } catch (const EReadError&) {
        }
    }
}
BENCHMARK_CAPTURE(RefuseForgedImage, sixty_wide_step_tables, "finding-sixty-wide-step-tables")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(
    RefuseForgedImage, sixty_nested_huge_object_tables, "finding-sixty-nested-huge-object-tables")
    ->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
