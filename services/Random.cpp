/*
 * Turns a 32-bit seed into a repeatable sequence of draws. Each draw advances one 64-bit state
 * through next, and uniform maps the result to a range. Seeding restarts the shared generator from
 * the fixed seed if one is set, else from the time of day.
 */
#include "services/Random.h"

#include <chrono>

namespace kelvaro {

namespace {
constexpr std::uint64_t pcgMultiplier = 6364136223846793005ULL;
constexpr std::uint64_t pcgIncrement = 1442695040888963407ULL;
std::optional<std::uint32_t> g_fixedSeed;
} // namespace

void RandomGenerator::seed(std::uint32_t value)
{
    // Clearing the state first makes the sequence depend on value alone, not on earlier draws.
    m_state = 0;
    next();
    m_state += value;
    next();
}

std::uint64_t RandomGenerator::next()
{
    const std::uint64_t old = m_state;
    m_state = old * pcgMultiplier + pcgIncrement;
    // PCG-XSH-RR output function: one 32-bit value per step.
    const auto xorshifted = static_cast<std::uint32_t>(((old >> 18U) ^ old) >> 27U);
    const auto rot = static_cast<std::uint32_t>(old >> 59U);
    // With rot 0 the mask turns a shift by 32, which is undefined, into a shift by 0.
    return (xorshifted >> rot) | (xorshifted << ((32U - rot) & 31U));
}

std::int32_t RandomGenerator::uniform(std::int32_t n)
{
    if (n <= 0)
        return 0;
    const auto range = static_cast<std::uint32_t>(n);
    // Reject the top partial block of the 32-bit range so that every value is
    // equally likely (no modulo bias).
    const std::uint32_t limit = UINT32_MAX - (UINT32_MAX % range + 1) % range;
    std::uint32_t draw = 0;
    // For n = 6 the limit is 4294967291, so the four draws above it are repeated.
    do {
        draw = static_cast<std::uint32_t>(next());
    } while (draw > limit);
    return static_cast<std::int32_t>(draw % range);
}

RandomGenerator& randomGenerator()
{
    static RandomGenerator generator;
    return generator;
}

std::uint32_t millisecondsSinceMidnightUtc()
{
    using namespace std::chrono;
    const auto now = system_clock::now();
    const auto sinceMidnight = now - floor<days>(now);
    return static_cast<std::uint32_t>(duration_cast<milliseconds>(sinceMidnight).count());
}

void setFixedSeed(std::optional<std::uint32_t> seed)
{
    g_fixedSeed = seed;
}

void seedFromClock()
{
    randomGenerator().seed(g_fixedSeed.value_or(millisecondsSinceMidnightUtc()));
}

} // namespace kelvaro
