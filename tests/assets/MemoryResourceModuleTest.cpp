// The in-memory resource module that tests use in place of the program's.
#include <gtest/gtest.h>

#include "resources/MemoryResourceModule.h"

namespace kelvaro {
namespace {

TEST(MemoryResourceModule, FindsLoadsLocksAndFreesByNameAndType)
{
    MemoryResourceModule module;
    module.add("A", "WAVE", { 1, 2, 3 });
    module.add("B", "WAVE", { 4 });
    // A second "A" of another type makes the lookup depend on both parts: only this entry has two
    // bytes that begin with 5.
    module.add("A", "TEXT", { 5, 6 });

    auto found = module.findResource("A", "TEXT");
    ASSERT_NE(found, 0u);
    auto loaded = module.loadResource(found);
    ASSERT_NE(loaded, 0u);
    auto bytes = module.lockResource(loaded);
    ASSERT_EQ(bytes.size(), 2u);
    EXPECT_EQ(bytes[0], 5);
    // The name is recovered from the address of the locked bytes alone.
    EXPECT_EQ(module.nameAt(bytes.data()), "A");
    EXPECT_EQ(module.loadCount(), 1);

    module.freeResource(loaded);
    EXPECT_EQ(module.freeCount(), 1);
    EXPECT_TRUE(module.lockResource(loaded).empty()) << "a freed resource is no longer locked";
    // The handle is stale by now, so this call raises badFreeCount.
    module.freeResource(loaded);
    EXPECT_EQ(module.badFreeCount(), 1) << "a second free is counted as a fault";
}

TEST(MemoryResourceModule, AMarkedResourceIsFoundButDoesNotLoad)
{
    MemoryResourceModule module;
    // The last argument marks the resource: the lookup succeeds, but loading answers 0 and leaves
    // loadCount as it was.
    module.add("BAD", "WAVE", { 1 }, true);
    auto found = module.findResource("BAD", "WAVE");
    EXPECT_NE(found, 0u);
    EXPECT_EQ(module.loadResource(found), 0u);
    EXPECT_EQ(module.loadCount(), 0);
}

TEST(MemoryResourceModule, HandlesOfTheWrongKindAreRefused)
{
    MemoryResourceModule module;
    module.add("A", "WAVE", { 1 });
    auto found = module.findResource("A", "WAVE");
    EXPECT_EQ(module.findResource("A", "BITMAP"), 0u);
    // Names are compared with their case, so "a" does not find "A".
    EXPECT_EQ(module.findResource("a", "WAVE"), 0u);
    EXPECT_TRUE(module.lockResource(found).empty());
    // The inner call makes a loaded handle, which the outer call must refuse because it takes only
    // found ones.
    EXPECT_EQ(module.loadResource(module.loadResource(found)), 0u);
    // A found handle was never loaded, so freeing it counts as a bad free.
    module.freeResource(found);
    EXPECT_EQ(module.badFreeCount(), 1);
}

} // namespace
} // namespace kelvaro
