/*
 * Tests the random generator by its observable draws: repeatable for a seed, within range and
 * covering it. The seeding tests go through the process-wide generator and the fixed seed, state
 * that outlives a test and so has to be reset.
 */
#include "services/Random.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace kelvaro {
namespace {

// Advances the generator it is given, so a second call continues the sequence rather than
// repeating it.
std::vector<std::int32_t> draws(RandomGenerator& generator, int count, std::int32_t n)
{
    std::vector<std::int32_t> values;
    for (int i = 0; i < count; ++i)
        values.push_back(generator.uniform(n));
    return values;
}

TEST(RandomGenerator, TheSameSeedGivesTheSameDrawsAndAnotherSeedOthers)
{
    RandomGenerator a;
    RandomGenerator b;
    RandomGenerator c;
    a.seed(2024);
    b.seed(2024);
    c.seed(2025);
    const auto fromA = draws(a, 64, 1000);
    EXPECT_EQ(fromA, draws(b, 64, 1000));
    EXPECT_NE(fromA, draws(c, 64, 1000));
}

TEST(RandomGenerator, DrawsStayInRangeAndReachEveryValue)
{
    RandomGenerator generator;
    generator.seed(7);
    for (const std::int32_t n : { 1, 2, 3, 26, 144 }) {
        std::vector<int> seen(static_cast<std::size_t>(n), 0);
        // About 200 draws per value, 28800 for n = 144, make a missed value very unlikely; the
        // constant seed makes the outcome repeatable.
        for (int i = 0; i < 200 * n; ++i) {
            const std::int32_t value = generator.uniform(n);
            ASSERT_GE(value, 0);
            ASSERT_LT(value, n);
            ++seen[static_cast<std::size_t>(value)];
        }
        for (int v = 0; v < n; ++v)
            EXPECT_GT(seen[static_cast<std::size_t>(v)], 0) << "n " << n << " value " << v;
    }
}

TEST(RandomGenerator, GivesZeroForAnEmptyRange)
{
    RandomGenerator generator;
    EXPECT_EQ(generator.uniform(0), 0);
    // A negative bound counts as an empty range too.
    EXPECT_EQ(generator.uniform(-5), 0);
}

TEST(SeedFromClock, HonoursTheFixedSeed)
{
    setFixedSeed(99);
    seedFromClock();
    RandomGenerator expected;
    expected.seed(99);
    const auto fromFixed = draws(randomGenerator(), 32, 1 << 20);
    EXPECT_EQ(fromFixed, draws(expected, 32, 1 << 20));
    // The same draws from a generator that gave anything at all: 32 draws from a
    // million values are all different, and another seed gives others.
    EXPECT_EQ(std::set<std::int32_t>(fromFixed.begin(), fromFixed.end()).size(), fromFixed.size());
    setFixedSeed(100);
    seedFromClock();
    EXPECT_NE(draws(randomGenerator(), 32, 1 << 20), fromFixed);
    // Clears the fixed seed, which would otherwise still hold for later tests in the process.
    setFixedSeed(std::nullopt);
}

TEST(MillisecondsSinceMidnightUtc, LiesWithinOneDay)
{
    // The bound is 86400000, one more than the last millisecond of a day.
    EXPECT_LT(millisecondsSinceMidnightUtc(), 24U * 60U * 60U * 1000U);
}

} // namespace
} // namespace kelvaro
