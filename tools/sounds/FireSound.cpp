#include "SoundRandom.h"
#include "Sounds.h"

namespace kelvaro::sounds {

namespace {
constexpr std::uint64_t Seed = 0xF14E'0004;
constexpr double SwellStep = 0.09; // seconds between the roar's random level points
constexpr double CracklesPerSecond = 22;
constexpr double FadeSeconds = 0.05;

// A slowly changing random level: points every SwellStep seconds, joined smoothly.
Signal swell(std::size_t samples, double sampleRate, double low, double high, SoundRandom& random)
{
    const auto step = static_cast<std::size_t>(SwellStep * sampleRate);
    std::vector<double> points(samples / step + 2);
    for (auto& p : points)
        p = random.between(low, high);
    Signal out(samples);
    for (std::size_t i = 0; i < samples; ++i) {
        const std::size_t k = i / step;
        const double x = static_cast<double>(i % step) / static_cast<double>(step);
        const double s = x * x * (3 - 2 * x);
        out[i] = points[k] + (points[k + 1] - points[k]) * s;
    }
    return out;
}

// One crackle: a sharp snap followed by a very short burst of bright noise.
void addCrackle(Signal& out, std::size_t start, double level, SoundRandom& random, double sampleRate)
{
    const auto length = static_cast<std::size_t>(random.between(0.001, 0.007) * sampleRate);
    const double tau = static_cast<double>(length) / 3;
    double previous = 0;
    for (std::size_t i = 0; i < length && start + i < out.size(); ++i) {
        const double x = random.noise();
        // Differencing the noise keeps only its bright part.
        out[start + i] += level * (x - previous) * expOf(-static_cast<double>(i) / tau);
        previous = x;
    }
    if (start < out.size())
        out[start] += level * (random.uniform() < 0.5 ? 1.2 : -1.2);
}
} // namespace

Signal makeFire(double sampleRate, std::size_t samples)
{
    SoundRandom random(Seed);
    Signal out(samples, 0.0);

    // The roar: deep filtered noise for the rumble, a band of hiss for the flames,
    // each swelling on its own.
    const Signal rumbleLevel = swell(samples, sampleRate, 0.55, 1.0, random);
    const Signal hissLevel = swell(samples, sampleRate, 0.3, 1.0, random);
    LowPass rumble1(160, sampleRate), rumble2(160, sampleRate), rumble3(160, sampleRate);
    LowPass roar1(520, sampleRate), roar2(520, sampleRate);
    Resonator hiss(1700, 1400, sampleRate);
    for (std::size_t i = 0; i < samples; ++i) {
        const double deep = rumble3.step(rumble2.step(rumble1.step(random.noise())));
        const double body = roar2.step(roar1.step(random.noise()));
        const double flame = hiss.step(random.noise());
        out[i] = rumbleLevel[i] * (9.0 * deep + 2.2 * body) + hissLevel[i] * 0.55 * flame;
    }

    // The crackles: at random moments (a Poisson process), mostly small, now and
    // then a loud pop.
    double t = random.between(0, 0.05);
    const double duration = static_cast<double>(samples) / sampleRate;
    while (t < duration) {
        const double u = random.uniform();
        const double level = 0.25 + 1.6 * u * u * u * u;
        addCrackle(out, static_cast<std::size_t>(t * sampleRate), level, random, sampleRate);
        // The product of two uniforms piles the gaps up near the short end, with
        // a long tail: irregular, like a real fire's crackling.
        const double u1 = random.uniform();
        const double u2 = random.uniform();
        t += (u1 * u2 * 4.0 + 0.1) / CracklesPerSecond;
    }

    const auto fade = static_cast<std::size_t>(FadeSeconds * sampleRate);
    applyFades(out, fade, fade);
    return out;
}

} // namespace kelvaro::sounds
