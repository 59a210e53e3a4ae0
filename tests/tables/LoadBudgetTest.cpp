// A stored image's whole load is bounded by one budget that grows with the
// image: many tables, each within its own bounds, cannot together make a small
// image claim gigabytes. The forged images below are the shapes that did.

#include "tables/MemoryRoutines.h"
#include "tables/TDataTable.h"
#include "tables/TObjectTable.h"
#include "tables/TableConstants.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace kelvaro {
namespace {

using namespace test;

// A committed seed of the table_load fuzz target.
Bytes seed(const std::string& name)
{
    std::ifstream in(std::filesystem::path(KELVARO_TABLE_CORPUS) / name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Watches the tables' re-allocation primitive for a scope: it keeps the live
// bytes of every block and refuses, without allocating, any request that
// would take them past the limit, noting that it did.
class BlockWatch {
public:
    explicit BlockWatch(std::int64_t limit)
        : m_previous(setReallocFunction(&watched))
    {
        s_limit = limit;
        s_live = 0;
        s_peak = 0;
        s_refused = false;
        s_sizes.clear();
    }
    ~BlockWatch() { setReallocFunction(m_previous); }
    BlockWatch(const BlockWatch&) = delete;
    BlockWatch& operator=(const BlockWatch&) = delete;

    static std::int64_t peak() { return s_peak; }
    static bool refused() { return s_refused; }

private:
    static void* watched(void* block, std::size_t newSize)
    {
        const std::int64_t old = block != nullptr ? s_sizes[block] : 0;
        if (newSize == 0) {
            std::free(block);
            s_sizes.erase(block);
            s_live -= old;
            return nullptr;
        }
        if (s_live - old + static_cast<std::int64_t>(newSize) > s_limit) {
            s_refused = true;
            return nullptr;
        }
        void* moved = std::realloc(block, newSize);
        if (moved == nullptr)
            return nullptr;
        s_sizes.erase(block);
        s_sizes[moved] = static_cast<std::int64_t>(newSize);
        s_live += static_cast<std::int64_t>(newSize) - old;
        s_peak = std::max(s_peak, s_live);
        return moved;
    }

    ReallocFunction m_previous;
    static inline std::int64_t s_limit = 0;
    static inline std::int64_t s_live = 0;
    static inline std::int64_t s_peak = 0;
    static inline bool s_refused = false;
    static inline std::map<void*, std::int64_t> s_sizes;
};

class LoadBudget : public ::testing::Test {
protected:
    TablesEnvironment env;
};

TEST_F(LoadBudget, GrowsWithTheImageFromAFloorToACeiling)
{
    using namespace tableconst;
    EXPECT_EQ(TStorage::LoadBudgetFor(0), MinLoadBudget);
    EXPECT_EQ(TStorage::LoadBudgetFor(1000), MinLoadBudget + 1000 * LoadBytesPerImageByte);
    EXPECT_EQ(TStorage::LoadBudgetFor(std::int64_t { 1 } << 40), MaxLoadBudget);
    EXPECT_LT(TStorage::LoadBudgetFor(16339), 20 << 20);
    // The budget of an opened image is the one for its whole size.
    const Bytes bytes = seed("finding-sixty-nested-huge-object-tables");
    auto storage = TStorage::OpenMemory(bytes);
    EXPECT_EQ(storage->LoadBudget(), TStorage::LoadBudgetFor(static_cast<std::int64_t>(bytes.size())));
}

TEST_F(LoadBudget, ForgedImagesOfManyTablesFailBeforeTheirBlocksPassTheBudget)
{
    struct Case {
        const char* name;
        Bytes bytes;
    };
    // Sixty data tables of one 255-byte item and a growth step of 65,535,
    // each block just under the bound of one table, the sum near a gigabyte;
    // and sixty object tables nested in one another, each claiming two
    // million slots of which only the first is stored.
    const Case cases[] = {
        { "sixty tables with a wide growth step", seed("finding-sixty-wide-step-tables") },
        { "sixty nested object tables of two million slots",
            seed("finding-sixty-nested-huge-object-tables") },
    };
    for (const Case& c : cases) {
        ASSERT_GT(c.bytes.size(), 1000u) << c.name << ": the seed is missing";
        const std::int64_t budget = TStorage::LoadBudgetFor(static_cast<std::int64_t>(c.bytes.size()));
        BlockWatch watch(budget);
        try {
            TStorage::OpenMemory(c.bytes)->ReadNewObject();
            ADD_FAILURE() << c.name << ": the forged image loaded";
        } catch (const EReadError& error) {
            EXPECT_NE(std::string(error.what()).find("more memory than its size allows"), std::string::npos)
                << c.name << ": " << error.what();
        } catch (const std::exception& error) {
            ADD_FAILURE() << c.name << ": refused with the wrong error: " << error.what();
        }
        EXPECT_FALSE(BlockWatch::refused())
            << c.name << ": the load asked for more than its budget of " << budget << " bytes";
        EXPECT_LE(BlockWatch::peak(), budget) << c.name;
        EXPECT_EQ(tally().alive, 0) << c.name;
    }
}

TEST_F(LoadBudget, ASoundImageOfManyTablesLoadsWithinItsBudget)
{
    // Two hundred tables of a thousand items: about 800 KB of image, of
    // blocks a little more.
    auto outer = TObjectTable::CreateOwning(nullptr);
    for (int t = 0; t < 200; ++t) {
        auto* inner = new IntTable();
        for (std::int32_t i = 0; i < 1000; ++i)
            inner->Add(&i);
        TObject* object = inner;
        outer->Add(&object);
    }
    const Bytes bytes = storeObject(outer.get());
    const std::int64_t budget = TStorage::LoadBudgetFor(static_cast<std::int64_t>(bytes.size()));
    BlockWatch watch(budget);
    auto storage = TStorage::OpenMemory(bytes);
    std::unique_ptr<TStored> loaded = storage->ReadNewObject();
    auto* copy = dynamic_cast<TObjectTable*>(loaded.get());
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->Count(), 200);
    EXPECT_EQ(static_cast<IntTable*>(copy->GetObject(199))->values().back(), 999);
    EXPECT_FALSE(BlockWatch::refused());
    EXPECT_LE(storage->LoadCharged(), budget);
    // What was charged covers every block the load allocated.
    EXPECT_GE(storage->LoadCharged(), BlockWatch::peak());
}

// A class table of n distinct names, with the name at index `twin` repeated
// at index `at` when at is non-negative.
Bytes classTable(int n, int twin = -1, int at = -1)
{
    std::vector<std::pair<std::string, std::uint16_t>> classes;
    classes.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        classes.emplace_back("TClass" + std::to_string(i == at ? twin : i), 0);
    return image({}, classes);
}

TEST_F(LoadBudget, TheLargestClassTableOpensAndAnyRepeatedNameIsFound)
{
    constexpr int Largest = 65533;
    auto storage = TStorage::OpenMemory(classTable(Largest));
    EXPECT_EQ(storage->ClassNames().size(), static_cast<std::size_t>(Largest));
    EXPECT_EQ(storage->ClassNames().back().Name, "TClass65532");

    const struct {
        int twin;
        int at;
    } repeats[] = { { 0, 1 }, { 0, Largest - 1 }, { Largest - 2, Largest - 1 }, { 40000, 12 } };
    for (const auto& r : repeats) {
        try {
            TStorage::OpenMemory(classTable(Largest, r.twin, r.at));
            ADD_FAILURE() << r.twin << " repeated at " << r.at << " was not found";
        } catch (const EReadError& error) {
            EXPECT_NE(
                std::string(error.what()).find("class TClass" + std::to_string(r.twin) + " is listed twice"),
                std::string::npos)
                << error.what();
        }
    }
}

} // namespace
} // namespace kelvaro
