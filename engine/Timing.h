#pragma once

#include <algorithm>
#include <cmath>

// Quantities derived from the host's sample rate that several parts of the engine must agree on.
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
} // namespace quality::timing
