#include "SoundRandom.h"
#include "Sounds.h"

namespace kelvaro::sounds {

namespace {
constexpr std::uint64_t Seed = 0xC4A1'0001;
// Partial ratios of a small steel link struck on another: a free bar's modes
// (1, 2.76, 5.40, 8.93) bent a little, which makes the sound metallic, not tonal.
constexpr double LinkRatios[] = { 1.0, 2.71, 5.23, 8.67 };
constexpr double LinkLevels[] = { 1.0, 0.75, 0.5, 0.3 };
constexpr double FadeSeconds = 0.004;
constexpr double RattleEnd = 1.05;

// One link striking: a tick of noise and a few decaying partials.
void addClink(Signal& out, std::size_t start, double level, SoundRandom& random, double sampleRate)
{
    const double base = random.between(1050, 1900);
    for (std::size_t k = 0; k < std::size(LinkRatios); ++k) {
        const double frequency = base * LinkRatios[k] * random.between(0.985, 1.015);
        // Higher partials ring shorter, as in struck metal.
        const double tau = random.between(0.035, 0.075) / (1.0 + 0.6 * static_cast<double>(k));
        // One draw per statement: the order in which a call's arguments are
        // evaluated differs between compilers, and so would the sound.
        const double amplitude = level * LinkLevels[k] * random.between(0.7, 1.0);
        const double phase = random.uniform();
        addPartial(out, start, frequency, amplitude, tau, sampleRate, phase);
    }
    const auto tickLength = static_cast<std::size_t>(0.0025 * sampleRate);
    for (std::size_t i = 0; i < tickLength && start + i < out.size(); ++i)
        out[start + i] += 0.6 * level * random.noise() * (1.0 - static_cast<double>(i) / tickLength);
}
} // namespace

Signal makeChain(double sampleRate, std::size_t samples)
{
    SoundRandom random(Seed);
    Signal out(samples, 0.0);
    // The clinks come in three bursts, as a chain does when it is pulled: quick,
    // irregular strikes, each burst softer than the one before.
    struct Burst {
        double start;
        double length;
        int clinks;
        double level;
    };
    const Burst bursts[] = { { 0.01, 0.28, 7, 1.0 }, { 0.36, 0.30, 6, 0.75 }, { 0.72, 0.30, 5, 0.5 } };
    for (const auto& burst : bursts) {
        double t = burst.start;
        for (int i = 0; i < burst.clinks && t < RattleEnd; ++i) {
            const double level = burst.level * random.between(0.55, 1.0);
            addClink(out, static_cast<std::size_t>(t * sampleRate), level, random, sampleRate);
            t += random.between(0.4, 1.6) * burst.length / burst.clinks;
        }
    }
    const auto fade = static_cast<std::size_t>(FadeSeconds * sampleRate);
    applyFades(out, fade, fade * 10);
    return out;
}

} // namespace kelvaro::sounds
