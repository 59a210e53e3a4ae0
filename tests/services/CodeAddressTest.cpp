#include "services/CodeAddress.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace kelvaro {
namespace {

TEST(FormatCodeAddress, WritesTheLow32BitsAsEightUpperCaseHexDigits)
{
    struct Case {
        std::uintptr_t address;
        const char* text;
    };
    const Case cases[] = {
        { 0, "00000000" },
        { 0x40A1B4, "0040A1B4" },
        { 0xabcdef, "00ABCDEF" },
        { 0xFFFFFFFF, "FFFFFFFF" },
        { static_cast<std::uintptr_t>(0x1'0000'0001ULL), "00000001" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatCodeAddress(c.address), c.text);
}

// Not a tail call: the place must lie inside this function.
[[gnu::noinline]] std::uintptr_t raisingPlace()
{
    const volatile std::uintptr_t place = callerCodeAddress();
    return place;
}

TEST(CallerCodeAddress, IsAnImageOffsetThatStaysTheSameForOnePlace)
{
    const std::uintptr_t first = raisingPlace();
    const std::uintptr_t second = raisingPlace();
    EXPECT_EQ(first, second);

#ifdef _WIN32
    // The test program's own module; its handle is its load address.
    const auto base = reinterpret_cast<std::uintptr_t>(::GetModuleHandleW(nullptr));
#else
    Dl_info info {};
    ASSERT_NE(::dladdr(reinterpret_cast<const void*>(&raisingPlace), &info), 0);
    const auto base = reinterpret_cast<std::uintptr_t>(info.dli_fbase);
#endif
    const auto function = reinterpret_cast<std::uintptr_t>(&raisingPlace);
    // The place lies inside raisingPlace, a little after its start.
    EXPECT_GT(first + base, function);
    EXPECT_LT(first + base, function + 256);
}

// A second place, in a function of its own. The store before the call makes
// its code differ from raisingPlace's, so that no optimiser folds the two into one.
[[gnu::noinline]] std::uintptr_t otherRaisingPlace()
{
    volatile int before = 1;
    before = before + 1;
    const volatile std::uintptr_t place = callerCodeAddress();
    return place;
}

// What every system gives, wasm in the browser or node among them: a figure
// that is no null address, the same for one place and another for another.
TEST(CallerCodeAddress, NamesEachPlaceByAFigureOfItsOwn)
{
    const std::uintptr_t first = raisingPlace();
    EXPECT_NE(first, 0U);
    EXPECT_EQ(raisingPlace(), first);
    EXPECT_NE(otherRaisingPlace(), first);
    EXPECT_NE(otherRaisingPlace(), 0U);
}

TEST(ImageOffsetOf, GivesTheAddressItselfOutsideEveryImage)
{
    const auto* nowhere = reinterpret_cast<const void*>(static_cast<std::uintptr_t>(0x10));
    EXPECT_EQ(imageOffsetOf(nowhere), 0x10U);
}

} // namespace
} // namespace kelvaro
