#include "tables/TDataTable.h"
#include "tables/TMultiObjectTable.h"
#include "tables/TObjectTable.h"
#include "tables/TPointerTable.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace kelvaro {
namespace {

using namespace test;

// The committed seeds of the table_load fuzz target are real stored
// tables: each one loads as the kind its name says. Inputs the fuzzer
// once found (crashes, slow loads) are kept beside them as "crash-" and
// "finding-" files and are replayed by the fuzz target instead.
TEST(SeedCorpus, EverySeedLoadsAsTheKindItsNameSays)
{
    TablesEnvironment env;
    int seeds = 0;
    for (const auto& entry : std::filesystem::directory_iterator(KELVARO_TABLE_CORPUS)) {
        const std::string name = entry.path().filename().string();
        std::ifstream in(entry.path(), std::ios::binary);
        Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (name.starts_with("crash-") || name.starts_with("finding-"))
            continue;
        ++seeds;
        auto storage = TStorage::OpenMemory(bytes);
        if (name.find("allownil") != std::string::npos)
            storage->SetAllowNil(1);
        std::unique_ptr<TStored> table;
        try {
            if (name.find("by-class") != std::string::npos)
                table = storage->ReadNewObject();
            else if (name.starts_with("data-"))
                table = storage->ReadObjectOf(ClassOf<TDataTable>());
            else if (name.starts_with("pointer-"))
                table = storage->ReadObjectOf(ClassOf<TPointerTable>());
            else
                table = storage->ReadObjectOf(ClassOf<TObjectTable>());
        } catch (const Exception& error) {
            ADD_FAILURE() << name << ": " << error.what();
            continue;
        }
        EXPECT_NE(table, nullptr) << name;
        EXPECT_EQ(storage->RemainingBytes(), 0) << name;
    }
    EXPECT_GE(seeds, 5);
}

} // namespace
} // namespace kelvaro
