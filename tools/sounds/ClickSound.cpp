#include "SoundRandom.h"
#include "Sounds.h"

namespace kelvaro::sounds {

namespace {
constexpr std::uint64_t Seed = 0xC11C'0002;
constexpr double ClickAt = 0.006;
// The latch's second, softer snap a moment after the first.
constexpr double SecondSnapAt = 0.024;
constexpr double SecondSnapLevel = 0.5;
constexpr double FadeSeconds = 0.002;

// A snap: a few samples of differentiated noise (bright and short) and the
// dry resonances of a small plastic body, gone within a few tens of
// milliseconds.
void addSnap(Signal& out, std::size_t start, double level, SoundRandom& random, double sampleRate)
{
    constexpr std::size_t EdgeSamples = 10;
    double previous = 0;
    for (std::size_t i = 0; i < EdgeSamples && start + i < out.size(); ++i) {
        const double x = random.noise() * (1.0 - static_cast<double>(i) / EdgeSamples);
        out[start + i] += 1.2 * level * (x - previous);
        previous = x;
    }
    addPartial(out, start, 1850, 0.9 * level, 0.010, sampleRate);
    addPartial(out, start, 3100, 0.5 * level, 0.005, sampleRate, 0.25);
    addPartial(out, start, 980, 0.45 * level, 0.014, sampleRate);
}
} // namespace

Signal makeClick(double sampleRate, std::size_t samples)
{
    SoundRandom random(Seed);
    Signal out(samples, 0.0);
    addSnap(out, static_cast<std::size_t>(ClickAt * sampleRate), 1.0, random, sampleRate);
    addSnap(out, static_cast<std::size_t>(SecondSnapAt * sampleRate), SecondSnapLevel, random, sampleRate);
    const auto fade = static_cast<std::size_t>(FadeSeconds * sampleRate);
    applyFades(out, fade, fade * 4);
    return out;
}

} // namespace kelvaro::sounds
