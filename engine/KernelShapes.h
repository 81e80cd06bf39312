#pragma once

#include "engine/ChannelPair.h"

#include <algorithm>
#include <cmath>

// The kernel's two memoryless curves: the odd polynomial clipper, evaluated through its
// antiderivative (first-order ADAA), and the soft saturator after the post filters. They are
// inline because they run once per oversampled sub-sample.
namespace quality::shapes
{
// Clipper f(x) = ((x^2 c3 - c1) x^2 + 1) x inside |x| <= 1; its slope reaches zero at the rails,
// where it holds clipRail.
inline constexpr double clipRail = 0.6571727375381883;
inline constexpr double clipCubic = 0.3570681561545293;
inline constexpr double clipQuintic = 0.014240893692717591;

// Antiderivative F(x) = ((x^2 k2 - k1) x^2 + 0.5) x^2 inside the rails.
inline constexpr double integralQuartic = 0.08926703903863233;
inline constexpr double integralSextic = 0.0023734822821195986;
inline constexpr double integralAtRail = 0.4131064432434873;

// Soft saturator constant: S(w) approximates K tanh(w / K).
inline constexpr double saturatorKnee = 1.7911616443981664;

inline double clip (double x) noexcept
{
    if (std::abs (x) >= 1.0)
        return x < 0.0 ? -clipRail : clipRail;

    const double x2 = x * x;
    return ((x2 * clipQuintic - clipCubic) * x2 + 1.0) * x;
}

// Even and continuous; linear beyond the rails, where f is constant.
inline double clipIntegral (double x) noexcept
{
    if (std::abs (x) >= 1.0)
        return (std::abs (x) - 1.0) * clipRail + integralAtRail;

    const double x2 = x * x;
    return ((x2 * integralSextic - integralQuartic) * x2 + 0.5) * x2;
}

// First-order ADAA: the mean of f over the segment from the previous input p to x,
// (F(x) - F(p)) / (x - p). Inside the rails it is evaluated in closed form, which stays exact
// for x == p; at the same rail it is the rail; for nearly equal inputs the division would lose
// all precision, so f of the midpoint is used instead.
inline double clipAntiderivative (double x, double p) noexcept
{
    const double ax = std::abs (x);
    const double ap = std::abs (p);

    if (ax <= 1.0 && ap <= 1.0)
    {
        const double x2 = x * x;
        const double p2 = p * p;
        return (x + p) * (0.5 - integralQuartic * (x2 + p2) + integralSextic * (x2 * x2 + x2 * p2 + p2 * p2));
    }

    if (x >= 1.0 && p >= 1.0)
        return clipRail;

    if (x <= -1.0 && p <= -1.0)
        return -clipRail;

    if (std::abs (x - p) <= 1e-6 * (ap + 1.0 + ax))
        return clip (std::clamp (0.5 * x + 0.5 * p, -1.0, 1.0));

    return (clipIntegral (x) - clipIntegral (p)) / (x - p);
}

// clipAntiderivative on one channel (double) or two (lanes::Pair) with the same value per lane
// for finite inputs (the kernel discards every chunk in which a clipper input was not finite).
// The branches there depend on the signal: at high drive every rail crossing would mispredict and
// stall the recursive filters around the clipper. Here the common cases (both inputs inside the
// rails, both at the same rail) are computed for every lane and selected; only inputs that cross
// a rail take the one branch to the general case.
template <typename V>
inline V clipAntiderivativeSelected (V x, V p) noexcept
{
    using lanes::select;

    const V lower = lanes::minimum (x, p);
    const V upper = lanes::maximum (x, p);
    const auto inside = (upper <= 1.0) & (lower >= -1.0);
    const auto high = lower >= 1.0;
    const auto low = upper <= -1.0;

    // At a rail on both sides: the rail, with the inputs' sign.
    V v = lanes::withSignOf (V (clipRail), x);

    if (! lanes::all (inside | high | low))
    {
        const V ax = lanes::absolute (x);
        const V ap = lanes::absolute (p);
        const V x2 = x * x;
        const V p2 = p * p;

        // (clipIntegral (x) - clipIntegral (p)) / (x - p)
        const V integralX = select (ax >= 1.0, (ax - 1.0) * clipRail + integralAtRail, ((x2 * integralSextic - integralQuartic) * x2 + 0.5) * x2);
        const V integralP = select (ap >= 1.0, (ap - 1.0) * clipRail + integralAtRail, ((p2 * integralSextic - integralQuartic) * p2 + 0.5) * p2);
        V crossing = (integralX - integralP) / (x - p);

        // For nearly equal inputs (rare across a rail): clip (std::clamp (midpoint, -1, 1)).
        const auto nearlyEqual = lanes::absolute (x - p) <= 1e-6 * (ap + 1.0 + ax);

        if (lanes::any (nearlyEqual))
        {
            const V midpoint = 0.5 * x + 0.5 * p;
            const V clamped = select (midpoint < -1.0, V (-1.0), select (1.0 < midpoint, V (1.0), midpoint));
            const V c2 = clamped * clamped;
            const V railOfClamped = select (clamped < 0.0, V (-clipRail), V (clipRail));
            crossing = select (nearlyEqual,
                               select (lanes::absolute (clamped) >= 1.0, railOfClamped, ((c2 * clipQuintic - clipCubic) * c2 + 1.0) * clamped),
                               crossing);
        }

        v = select (high | low, v, crossing);
    }

    const V x2 = x * x;
    const V p2 = p * p;
    return select (inside, (x + p) * (0.5 - integralQuartic * (x2 + p2) + integralSextic * (x2 * x2 + x2 * p2 + p2 * p2)), v);
}

// The [3/4] Pade form of K tanh(w / K) given r = w / K, on one channel or two (lanes::Pair).
template <typename V>
inline V saturatePade (V w, V r) noexcept
{
    const V r2 = r * r;
    return w * (r2 * 10.0 + 105.0) / (r2 * r2 + r2 * 45.0 + 105.0);
}

// The [3/4] Pade form of K tanh(w / K); close to it only inside |w| <= K.
inline double saturatePade (double w) noexcept
{
    return saturatePade (w, w / saturatorKnee);
}

// The Pade form inside |w| <= K, tanh itself beyond (rare: only for drive into the post stage
// well above the rails).
inline double saturate (double w) noexcept
{
    const double r = w / saturatorKnee;

    if (std::abs (r) <= 1.0)
        return saturatePade (w);

    return saturatorKnee * std::tanh (r);
}

// Slope of the Pade form at w; used once per configuration to keep the biased saturator at unit
// small-signal gain.
inline double saturateSlope (double w) noexcept
{
    const double r = w / saturatorKnee;
    const double r2 = r * r;
    const double n = 10.0 * r2 + 105.0;
    const double m = r2 * r2 + 45.0 * r2 + 105.0;
    return n / m + (10.0 * m - (2.0 * r2 + 45.0) * n) * 2.0 * r2 / (m * m);
}
} // namespace quality::shapes
