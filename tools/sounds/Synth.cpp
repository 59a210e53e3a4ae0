#include "Synth.h"

#include <cmath>

namespace kelvaro::sounds {

namespace {
constexpr double Ln2 = 0.69314718055994530942;
// sin(x) for |x| <= pi/2 by its Taylor series up to x^15: the error there is
// below 1e-11, far under what an 8-bit sample can show.
double sinSmall(double x)
{
    const double x2 = x * x;
    double term = x;
    double sum = x;
    for (int n = 1; n <= 7; ++n) {
        term = -term * x2 / static_cast<double>((2 * n) * (2 * n + 1));
        sum += term;
    }
    return sum;
}
} // namespace

double sinCycles(double cycles)
{
    // Reduce to a quarter wave with exact operations (floor, subtraction).
    double p = cycles - std::floor(cycles); // [0, 1)
    if (p > 0.5)
        return -sinCycles(p - 0.5);
    if (p > 0.25)
        p = 0.5 - p;
    return sinSmall(2.0 * Pi * p);
}

double expOf(double x)
{
    // exp(x) = 2^k exp(r) with |r| <= ln2 / 2; ldexp is exact.
    const double k = std::floor(x / Ln2 + 0.5);
    const double r = x - k * Ln2;
    double term = 1;
    double sum = 1;
    for (int n = 1; n <= 14; ++n) {
        term *= r / n;
        sum += term;
    }
    return std::ldexp(sum, static_cast<int>(k));
}

double tanhOf(double x)
{
    if (x > 20)
        return 1;
    if (x < -20)
        return -1;
    const double e = expOf(2 * x);
    return (e - 1) / (e + 1);
}

Resonator::Resonator(double frequency, double bandwidth, double sampleRate)
{
    const double r = expOf(-Pi * bandwidth / sampleRate);
    const double c = sinCycles(frequency / sampleRate + 0.25); // cos
    m_a1 = 2 * r * c;
    m_a2 = -r * r;
    // Roughly unit gain at the centre frequency.
    m_gain = 1 - r;
}

double Resonator::step(double input)
{
    const double y = m_gain * input + m_a1 * m_y1 + m_a2 * m_y2;
    m_y2 = m_y1;
    m_y1 = y;
    return y;
}

LowPass::LowPass(double cutoff, double sampleRate)
    : m_sampleRate(sampleRate)
{
    setCutoff(cutoff);
}

void LowPass::setCutoff(double cutoff)
{
    m_coefficient = 1 - expOf(-2 * Pi * cutoff / m_sampleRate);
}

double LowPass::step(double input)
{
    m_state += m_coefficient * (input - m_state);
    return m_state;
}

void addPartial(Signal& out, std::size_t start, double frequency, double amplitude, double tau,
    double sampleRate, double phaseCycles)
{
    // A partial at or above the Nyquist frequency would alias into a wrong pitch.
    if (frequency >= 0.48 * sampleRate)
        return;
    // Stop once the partial has decayed below a tenth of an 8-bit step.
    const double length = tau * 12;
    const auto count = static_cast<std::size_t>(length * sampleRate);
    const double step = 1.0 / sampleRate;
    const double perSample = expOf(-step / tau);
    double envelope = amplitude;
    for (std::size_t i = 0; i < count && start + i < out.size(); ++i) {
        const double t = static_cast<double>(i) * step;
        out[start + i] += envelope * sinCycles(frequency * t + phaseCycles);
        envelope *= perSample;
    }
}

void applyFades(Signal& signal, std::size_t fadeIn, std::size_t fadeOut)
{
    const std::size_t n = signal.size();
    for (std::size_t i = 0; i < fadeIn && i < n; ++i) {
        const double x = static_cast<double>(i) / static_cast<double>(fadeIn);
        signal[i] *= 0.5 - 0.5 * sinCycles(0.5 * x + 0.25);
    }
    for (std::size_t i = 0; i < fadeOut && i < n; ++i) {
        const double x = static_cast<double>(i) / static_cast<double>(fadeOut);
        signal[n - 1 - i] *= 0.5 - 0.5 * sinCycles(0.5 * x + 0.25);
    }
}

} // namespace kelvaro::sounds
