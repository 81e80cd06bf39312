#pragma once

#include "engine/ChannelPair.h"
#include "engine/FilterSections.h"
#include "engine/TiltDesigner.h"

// Filter coefficients in every lane, for filters run on one channel (V = double) or both
// (V = lanes::Pair) with the unguarded steps of frozen::sections. The stages using them test for
// non-finite values once per chunk (finiteness sums, then the final states) and silence and reset
// the whole chunk on a fault, so a value that went bad mid-chunk never reaches the output whether
// or not its state was cleared on the spot.
namespace quality::lanes
{
// A biquad or first-order record ({b0, b1, b2, a1, a2}) in every lane.
template <typename V>
struct Biquad
{
    template <typename Record>
    explicit Biquad (const Record& c) noexcept : b0 (c.b0), b1 (c.b1), b2 (c.b2), a1 (c.a1), a2 (c.a2)
    {
    }

    V b0, b1, b2, a1, a2;
};

// A tilt record (four first-order sections, then the gain) in every lane.
template <typename V>
struct Tilt
{
    struct Section
    {
        V b0, b1, a1;
    };

    Section sections[4];
    V gain;

    explicit Tilt (const frozen::tilt::TiltCoefficients& t) noexcept
        : sections { { t.sections[0].b0, t.sections[0].b1, t.sections[0].a1 },
                     { t.sections[1].b0, t.sections[1].b1, t.sections[1].a1 },
                     { t.sections[2].b0, t.sections[2].b1, t.sections[2].a1 },
                     { t.sections[3].b0, t.sections[3].b1, t.sections[3].a1 } },
          gain (t.gain)
    {
    }
};

// Four first-order sections in order, then the gain: frozen::sections::firstOrderCascade's
// arithmetic without its guards.
template <typename V>
inline V tiltCascade (V x, const Tilt<V>& t, V (&state)[4]) noexcept
{
    for (int i = 0; i < 4; ++i)
        x = frozen::sections::firstOrderUnguarded (x, t.sections[i], state[i]);

    return x * t.gain;
}

// A four-state array of each channel in lanes, and back.
template <typename V>
inline void gatherStates (V (&lanes)[4], const double (&first)[4], const double (&second)[4]) noexcept
{
    for (int i = 0; i < 4; ++i)
        lanes[i] = gather<V> (first[i], second[i]);
}

template <typename V>
inline void scatterStates (const V (&lanes)[4], double (&first)[4], double (&second)[4]) noexcept
{
    for (int i = 0; i < 4; ++i)
        scatter (lanes[i], first[i], second[i]);
}

// True when the sum of (v - v) over a chunk, per lane, says every v was finite.
template <typename V>
inline bool sumsFinite (V sums) noexcept
{
    double values[2] {};
    scatter (sums, values[0], values[1]);
    return values[0] == 0.0 && values[1] == 0.0;
}
} // namespace quality::lanes
