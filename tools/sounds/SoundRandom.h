#pragma once

// The generator's own random numbers: a fixed-seed xorshift64* sequence, so the
// sounds come out the same on every run and on every machine. Each sound starts
// its own generator from its own seed, so that changing one sound never changes
// another.

#include <cstdint>

namespace kelvaro::sounds {

class SoundRandom {
public:
    explicit SoundRandom(std::uint64_t seed)
        : m_state(seed != 0 ? seed : DefaultSeed)
    {
    }

    std::uint64_t nextBits()
    {
        m_state ^= m_state >> 12;
        m_state ^= m_state << 25;
        m_state ^= m_state >> 27;
        return m_state * Multiplier;
    }

    // Uniform in [0, 1), with 53 bits.
    double uniform() { return static_cast<double>(nextBits() >> 11) * (1.0 / 9007199254740992.0); }
    // Uniform in [low, high).
    double between(double low, double high) { return low + (high - low) * uniform(); }
    // Uniform in [-1, 1): white noise.
    double noise() { return 2.0 * uniform() - 1.0; }

private:
    static constexpr std::uint64_t DefaultSeed = 0x9E3779B97F4A7C15ULL;
    static constexpr std::uint64_t Multiplier = 0x2545F4914F6CDD1DULL;
    std::uint64_t m_state;
};

} // namespace kelvaro::sounds
