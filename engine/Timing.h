#pragma once

#include <algorithm>
#include <cmath>

// Quantities derived from the host's sample rate and the latency that several parts of the engine
// must agree on.
namespace quality::timing
{
// The rate the engine runs at: one that is not positive and finite becomes 44100 Hz.
inline double usableRate (double sampleRate) noexcept
{
    return (std::isfinite (sampleRate) && sampleRate > 0.0) ? sampleRate : 44100.0;
}

// A sample count derived from the rate. Any positive finite rate is accepted, so an absurd one
// must not overflow the int: counts stop at 10^9.
inline int wholeSamples (double count) noexcept
{
    return (int) std::min (count, 1.0e9);
}

// The whole samples in `seconds` at the rate (ramp lengths, control periods).
inline int samplesIn (double seconds, double sampleRate) noexcept
{
    return wholeSamples (std::floor (seconds * sampleRate));
}

// Per-sample increment of the 5 ms fade-in after a fault; a single step when 5 ms is a sample or
// less.
inline double faultFadeStep (double sampleRate) noexcept
{
    return 0.005 * sampleRate > 1.0 ? 1.0 / (0.005 * sampleRate) : 1.0;
}

// The delay, in base-rate samples, that tops a resampler's latency and the clipper's two-tap
// average (half a sub-sample at the oversampling factor) up to `latency` samples. The kernel and
// the dry reference must pad alike, or the dry path would not line up with the wet one.
inline double fractionalPadding (int latency, double resamplerLatency, int factor) noexcept
{
    return latency - resamplerLatency - 1.0 / (2.0 * factor);
}

// First-order allpass (a + z^-1) / (1 + a z^-1) as the section {b0, b1, a1} = {a, 1, a}, the
// transparent section until designed.
struct FractionalDelayAllpass
{
    double b0 = 1.0;
    double b1 = 0.0;
    double a1 = 0.0;

    // Delays low frequencies by v samples.
    static FractionalDelayAllpass delaying (double v) noexcept
    {
        const double a = (1.0 - v) / (1.0 + v);
        return { a, 1.0, a };
    }
};
} // namespace quality::timing
