#include <algorithm>

#include "SoundRandom.h"
#include "Sounds.h"

namespace kelvaro::sounds {

namespace {
constexpr std::uint64_t Seed = 0xC2F0'0003;
constexpr double VibratoRate = 5.6;
constexpr double VibratoDepth = 0.045;
constexpr double HighestHarmonic = 3600;
constexpr double BreathLevel = 0.05;
constexpr double FadeSeconds = 0.005;

// A stretch of voice: the pitch glides through three points (start, peak,
// end) on a smooth curve while the level swells and fades at the edges.
struct Phrase {
    double start;
    double end;
    double pitchStart;
    double pitchPeak;
    double pitchEnd;
    double peakAt; // fraction of the phrase
    double level;
    double edge; // seconds of swell and fade
    double vowel; // 0 = an open "a", 1 = a closed "u"
    double vowelEnd;
};

// The wail, the two catches of breath of the sob, and the falling wail after it.
constexpr Phrase Phrases[] = {
    { 0.02, 0.96, 330, 590, 300, 0.35, 1.0, 0.08, 0.1, 0.5 },
    { 1.00, 1.10, 450, 470, 360, 0.3, 0.8, 0.025, 0.6, 0.7 },
    { 1.14, 1.23, 430, 440, 340, 0.3, 0.7, 0.025, 0.6, 0.75 },
    { 1.30, 1.83, 500, 520, 250, 0.15, 0.85, 0.06, 0.3, 1.0 },
};

// The sob's catches of breath between the phrases: short, rising gasps of
// breath noise.
struct Gasp {
    double start;
    double end;
    double level;
};
constexpr Gasp Gasps[] = { { 0.955, 1.0, 0.08 }, { 1.235, 1.295, 0.11 } };

struct Formant {
    double openFrequency;
    double closedFrequency;
    double bandwidth;
    double level;
};
constexpr Formant Formants[] = {
    { 780, 420, 130, 1.0 },
    { 1200, 850, 170, 0.6 },
    { 2500, 2300, 250, 0.25 },
};

double smoothStep(double x)
{
    if (x <= 0)
        return 0;
    if (x >= 1)
        return 1;
    return x * x * (3 - 2 * x);
}

double pitchAt(const Phrase& p, double u)
{
    if (u < p.peakAt)
        return p.pitchStart + (p.pitchPeak - p.pitchStart) * smoothStep(u / p.peakAt);
    return p.pitchPeak + (p.pitchEnd - p.pitchPeak) * smoothStep((u - p.peakAt) / (1 - p.peakAt));
}

// The vocal tract's response at a frequency for a vowel between open and closed.
double tractGain(double frequency, double vowel)
{
    double gain = 0.02;
    for (const auto& f : Formants) {
        const double centre = f.openFrequency + (f.closedFrequency - f.openFrequency) * vowel;
        const double x = (frequency - centre) / f.bandwidth;
        gain += f.level / (1 + x * x);
    }
    return gain;
}
} // namespace

Signal makeCry(double sampleRate, std::size_t samples)
{
    SoundRandom random(Seed);
    Signal out(samples, 0.0);
    Resonator breathFilter(1100, 600, sampleRate);
    for (const auto& phrase : Phrases) {
        const auto first = static_cast<std::size_t>(phrase.start * sampleRate);
        const auto last = std::min(samples, static_cast<std::size_t>(phrase.end * sampleRate));
        const double length = phrase.end - phrase.start;
        double phase = 0;
        // A slow random wobble of the pitch, as a voice never holds it steady.
        double wobble = 0;
        for (std::size_t i = first; i < last; ++i) {
            const double t = static_cast<double>(i - first) / sampleRate;
            const double u = t / length;
            wobble += 0.002 * (random.noise() - 40 * wobble);
            const double vibrato = 1 + VibratoDepth * sinCycles(VibratoRate * t) * smoothStep(t / 0.15);
            const double pitch = pitchAt(phrase, u) * vibrato * (1 + wobble);
            phase += pitch / sampleRate;
            const double envelope
                = phrase.level * smoothStep(t / phrase.edge) * smoothStep((length - t) / phrase.edge);
            const double vowel = phrase.vowel + (phrase.vowelEnd - phrase.vowel) * u;
            double voice = 0;
            for (int k = 1; k * pitch < HighestHarmonic; ++k) {
                // A glottal source falls off with the harmonic number.
                voice += tractGain(k * pitch, vowel) / k * sinCycles(k * phase);
            }
            const double breath = BreathLevel * breathFilter.step(random.noise()) * 8;
            out[i] += envelope * (voice + breath);
        }
    }
    Resonator gaspLow(1400, 900, sampleRate);
    Resonator gaspHigh(2700, 1200, sampleRate);
    for (const auto& gasp : Gasps) {
        const auto first = static_cast<std::size_t>(gasp.start * sampleRate);
        const auto last = std::min(samples, static_cast<std::size_t>(gasp.end * sampleRate));
        const double length = gasp.end - gasp.start;
        for (std::size_t i = first; i < last; ++i) {
            const double u = static_cast<double>(i - first) / sampleRate / length;
            // Drawn into the lungs: it swells and is cut off sharply.
            const double envelope = gasp.level * smoothStep(u / 0.7) * smoothStep((1 - u) / 0.3);
            const double noise = random.noise();
            out[i] += envelope * (6 * gaspLow.step(noise) + 4 * gaspHigh.step(noise));
        }
    }
    const auto fade = static_cast<std::size_t>(FadeSeconds * sampleRate);
    applyFades(out, fade, fade * 4);
    return out;
}

} // namespace kelvaro::sounds
