#pragma once

// The one pseudo-random generator of the process. Every random draw of the
// program goes through randomGenerator(); it is seeded from the clock at start-up
// and again when the main window is first activated, or from a fixed seed in tests
// and in kelvaro-sim.

#include <cstdint>
#include <optional>

namespace kelvaro {

class RandomGenerator {
public:
    void seed(std::uint32_t value);
    // A uniform integer from 0 to n - 1, without modulo bias; 0 when n is 0 or less.
    std::int32_t uniform(std::int32_t n);

private:
    std::uint64_t next();
    // A 64-bit PCG state: small, fast, and free of the short low-bit cycles of a
    // plain linear congruential generator.
    std::uint64_t m_state = 0x853c49e6748fea9bULL;
};

RandomGenerator& randomGenerator();

// Milliseconds since midnight, universal time: the clock seed.
std::uint32_t millisecondsSinceMidnightUtc();

// A fixed seed that replaces the clock at every seeding (kelvaro-sim --seed, tests).
void setFixedSeed(std::optional<std::uint32_t> seed);
// Seeds randomGenerator() from the clock, or from the fixed seed when one is set.
void seedFromClock();

} // namespace kelvaro
