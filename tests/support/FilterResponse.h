#pragma once

#include <cmath>
#include <complex>

namespace testsupport
{
// z^-1 on the unit circle at `frequency` Hz for a filter running at `rate` Hz.
inline std::complex<double> unitDelay (double frequency, double rate)
{
    const double w = 2.0 * 3.141592653589793 * frequency / rate;
    return { std::cos (w), -std::sin (w) };
}

// H(e^jw) of (b0 + b1 z^-1 + b2 z^-2) / (1 + a1 z^-1 + a2 z^-2), any record with those members.
template <typename Section>
std::complex<double> biquadResponse (const Section& c, double frequency, double rate)
{
    const auto u = unitDelay (frequency, rate);
    return (c.b0 + u * (c.b1 + u * c.b2)) / (1.0 + u * (c.a1 + u * c.a2));
}

// H(e^jw) of (b0 + b1 z^-1) / (1 + a1 z^-1).
template <typename Section>
std::complex<double> firstOrderResponse (const Section& c, double frequency, double rate)
{
    const auto u = unitDelay (frequency, rate);
    return (c.b0 + c.b1 * u) / (1.0 + c.a1 * u);
}

inline double decibels (std::complex<double> h) { return 20.0 * std::log10 (std::abs (h)); }
} // namespace testsupport
