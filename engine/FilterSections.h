#pragma once

#include <cstddef>

// Filter section steps shared by every filter of the engine: first- and second-order sections
// in transposed direct form II, double precision, a0 = 1.
//
// The coefficient records differ per user (tilt sections {b0, b1, a1}, Warm Tape and output
// filter biquads {b0, b1, b2, a1, a2}), so the steps take any record with those member names.
//
// The guarded steps never throw: when the output or a new state value is not finite, output and
// state are zeroed and the caller's fault flag is raised. The flag is only ever set, never
// cleared, so one flag can collect the faults of a whole chunk.

namespace frozen::sections
{
// True when every argument is finite. x - x is +0 for a finite x and NaN for an infinity or a
// NaN, so one comparison tests them all without a branch per value. This relies on IEEE
// arithmetic: the engine is never compiled with -ffast-math.
inline bool allFinite (double a) noexcept { return (a - a) == 0.0; }
inline bool allFinite (double a, double b) noexcept { return ((a - a) + (b - b)) == 0.0; }
inline bool allFinite (double a, double b, double c) noexcept { return ((a - a) + (b - b) + (c - c)) == 0.0; }

// (b0 + b1 z^-1) / (1 + a1 z^-1), one state value. The unguarded steps also run on both
// channels at once (Value = lanes::Pair), with the same arithmetic per lane.
template <typename Value, typename Section>
inline Value firstOrderUnguarded (Value x, const Section& c, Value& s) noexcept
{
    const Value y = c.b0 * x + s;
    s = c.b1 * x - c.a1 * y;
    return y;
}

template <typename Section>
inline double firstOrder (double x, const Section& c, double& s, bool& fault) noexcept
{
    const double y = c.b0 * x + s;
    const double next = c.b1 * x - c.a1 * y;

    if (allFinite (y, next))
    {
        s = next;
        return y;
    }

    s = 0.0;
    fault = true;
    return 0.0;
}

// Four guarded first-order sections in order, then the record's `gain` (the tilt equaliser and
// its inverse: a record with `sections` and `gain`). A non-finite product with the gain gives 0
// and raises the flag too.
template <typename Cascade>
inline double firstOrderCascade (double x, const Cascade& t, double (&state)[4], bool& fault) noexcept
{
    for (std::size_t i = 0; i < 4; ++i)
        x = firstOrder (x, t.sections[i], state[i], fault);

    const double y = x * t.gain;

    if (allFinite (y))
        return y;

    fault = true;
    return 0.0;
}

// (b0 + b1 z^-1 + b2 z^-2) / (1 + a1 z^-1 + a2 z^-2), two state values.
template <typename Value, typename Section>
inline Value secondOrderUnguarded (Value x, const Section& c, Value& s1, Value& s2) noexcept
{
    const Value y = c.b0 * x + s1;
    s1 = c.b1 * x - c.a1 * y + s2;
    s2 = c.b2 * x - c.a2 * y;
    return y;
}

template <typename Section>
inline double secondOrder (double x, const Section& c, double& s1, double& s2, bool& fault) noexcept
{
    const double y = c.b0 * x + s1;
    const double next1 = c.b1 * x - c.a1 * y + s2;
    const double next2 = c.b2 * x - c.a2 * y;

    if (allFinite (y, next1, next2))
    {
        s1 = next1;
        s2 = next2;
        return y;
    }

    s1 = 0.0;
    s2 = 0.0;
    fault = true;
    return 0.0;
}
} // namespace frozen::sections
