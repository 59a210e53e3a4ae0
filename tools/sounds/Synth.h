#pragma once

// The building blocks the five sounds are made of. The transcendental functions
// are our own polynomials rather than the C library's, whose last bits may differ
// between library versions: the generated files must come out identical.

#include <cstddef>
#include <vector>

namespace kelvaro::sounds {

using Signal = std::vector<double>;

inline constexpr double Pi = 3.14159265358979323846;

// sin(2 pi cycles).
double sinCycles(double cycles);
// e to the power x, for |x| up to a few hundred.
double expOf(double x);
// The hyperbolic tangent, for the soft limiter.
double tanhOf(double x);

// An exponential decay with time constant tau seconds, at time t >= 0.
inline double decay(double t, double tau)
{
    return expOf(-t / tau);
}

// A two-pole resonator (band-pass) at a frequency with a bandwidth, in Hz.
class Resonator {
public:
    Resonator(double frequency, double bandwidth, double sampleRate);
    double step(double input);

private:
    double m_a1 = 0;
    double m_a2 = 0;
    double m_gain = 0;
    double m_y1 = 0;
    double m_y2 = 0;
};

// A one-pole low-pass filter; cascade several for a steeper roll-off.
class LowPass {
public:
    LowPass(double cutoff, double sampleRate);
    void setCutoff(double cutoff);
    double step(double input);

private:
    double m_sampleRate;
    double m_coefficient = 0;
    double m_state = 0;
};

// Adds a decaying sine partial starting at sample `start`.
void addPartial(Signal& out, std::size_t start, double frequency, double amplitude, double tau,
    double sampleRate, double phaseCycles = 0);

// Raised-cosine fades over the first and last given numbers of samples, so the
// sound begins and ends at silence without a click.
void applyFades(Signal& signal, std::size_t fadeIn, std::size_t fadeOut);

} // namespace kelvaro::sounds
