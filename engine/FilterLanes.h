#pragma once

#include "engine/ChannelPair.h"
#include "engine/FilterSections.h"
#include "engine/TiltDesigner.h"

#include <algorithm>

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

// The forward tilt over a chunk of n samples, from `in` to `out` (either may be the other), with
// frame k's coefficients (frame 0's throughout when stride is 0). Returns the finiteness sum of
// inputs and outputs.
template <typename V, typename Frame>
inline V tiltForwardChunk (const double* const (&in)[2], double* const (&out)[2], int n, const Frame* frames, int stride,
                           double (&firstState)[4], double (&secondState)[4]) noexcept
{
    V state[4];
    gatherStates (state, firstState, secondState);
    Tilt<V> tilt (frames[0].forwardTilt);
    V nonFinite {};

    for (int k = 0; k < n; ++k)
    {
        if (stride != 0)
            tilt = Tilt<V> (frames[k].forwardTilt);

        const V x = gather<V> (in[0][k], in[1][k]);
        const V y = tiltCascade (x, tilt, state);
        nonFinite = nonFinite + ((x - x) + (y - y));
        scatter (y, out[0][k], out[1][k]);
    }

    scatterStates (state, firstState, secondState);
    return nonFinite;
}

// The output side of a chunk, from `in` to `out` (either may be the other): the fractional-delay
// allpass (when `withAllpass`), the inverse tilt of frame k and the fade, which rises by fadeStep
// per sample up to 1. Returns the finiteness sum of the outputs.
template <typename V, typename Frame, typename Allpass>
inline V tiltInverseChunk (const double* const (&in)[2], double* const (&out)[2], int n, const Frame* frames, int stride,
                           const Allpass& allpass, bool withAllpass, double& firstAllpassState, double& secondAllpassState,
                           double (&firstState)[4], double (&secondState)[4], double& fade, double fadeStep) noexcept
{
    const typename Tilt<V>::Section delay { allpass.b0, allpass.b1, allpass.a1 };
    V allpassState = gather<V> (firstAllpassState, secondAllpassState);
    V state[4];
    gatherStates (state, firstState, secondState);
    Tilt<V> inverse (frames[0].inverseTilt);
    V nonFinite {};
    double level = fade;

    for (int k = 0; k < n; ++k)
    {
        if (stride != 0)
            inverse = Tilt<V> (frames[k].inverseTilt);

        level = std::min (1.0, level + fadeStep);
        V d = gather<V> (in[0][k], in[1][k]);

        if (withAllpass)
            d = frozen::sections::firstOrderUnguarded (d, delay, allpassState);

        d = tiltCascade (d, inverse, state) * level;
        nonFinite = nonFinite + (d - d);
        scatter (d, out[0][k], out[1][k]);
    }

    fade = level;
    scatter (allpassState, firstAllpassState, secondAllpassState);
    scatterStates (state, firstState, secondState);
    return nonFinite;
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
