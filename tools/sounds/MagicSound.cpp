#include "SoundRandom.h"
#include "Sounds.h"

namespace kelvaro::sounds {

namespace {
constexpr std::uint64_t Seed = 0x3A61'0005;
// A bright bell: the fundamental, its octave and a few inharmonic partials
// that ring shorter the higher they lie.
constexpr double BellRatios[] = { 1.0, 2.0, 2.76, 4.07, 5.40 };
constexpr double BellLevels[] = { 1.0, 0.55, 0.35, 0.2, 0.12 };
constexpr double BellTaus[] = { 0.55, 0.35, 0.22, 0.14, 0.09 };

struct Note {
    double at;
    double frequency;
    double level;
    double length; // scales the ring time
};
// A rising arpeggio of A major over two octaves, then the closing chord.
constexpr Note Notes[] = {
    { 0.010, 880.00, 0.8, 0.6 },
    { 0.095, 1108.73, 0.8, 0.6 },
    { 0.180, 1318.51, 0.8, 0.6 },
    { 0.265, 1760.00, 0.85, 0.7 },
    { 0.350, 2217.46, 0.85, 0.7 },
    { 0.435, 2637.02, 0.9, 0.8 },
    { 0.560, 1760.00, 0.9, 1.8 },
    { 0.565, 2217.46, 0.7, 1.8 },
    { 0.570, 3520.00, 0.6, 1.5 },
};
constexpr int Sparkles = 90;
constexpr double ShimmerRate = 7.5;
constexpr double FadeSeconds = 0.003;
} // namespace

Signal makeMagic(double sampleRate, std::size_t samples)
{
    SoundRandom random(Seed);
    Signal out(samples, 0.0);
    for (const auto& note : Notes) {
        const auto start = static_cast<std::size_t>(note.at * sampleRate);
        for (std::size_t k = 0; k < std::size(BellRatios); ++k) {
            // A slight detuning keeps the partials from locking into one dull tone.
            const double frequency = note.frequency * BellRatios[k] * random.between(0.998, 1.002);
            addPartial(out, start, frequency, note.level * BellLevels[k], BellTaus[k] * note.length,
                sampleRate, random.uniform());
        }
    }
    // The shimmer: tiny, very high grains scattered over the sound, thicker at
    // first, and a gentle tremolo over the ringing chord.
    const double duration = static_cast<double>(samples) / sampleRate;
    for (int i = 0; i < Sparkles; ++i) {
        const double u = random.uniform();
        const double at = 0.02 + (duration - 0.25) * u * u;
        // One draw per statement, so that no compiler's order of evaluating
        // arguments changes the sound.
        const double frequency = random.between(4200, 7400);
        const double amplitude = random.between(0.05, 0.18);
        const double tau = random.between(0.012, 0.04);
        const double phase = random.uniform();
        addPartial(
            out, static_cast<std::size_t>(at * sampleRate), frequency, amplitude, tau, sampleRate, phase);
    }
    for (std::size_t i = 0; i < samples; ++i) {
        const double t = static_cast<double>(i) / sampleRate;
        out[i] *= 1 + 0.18 * sinCycles(ShimmerRate * t) * (t > 0.5 ? 1 : t / 0.5);
    }
    const auto fade = static_cast<std::size_t>(FadeSeconds * sampleRate);
    applyFades(out, fade, fade * 40);
    return out;
}

} // namespace kelvaro::sounds
