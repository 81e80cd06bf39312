#pragma once

#include <cmath>

namespace frozen
{
// Linear parameter ramp shared by the engine front and the kernel. A new target makes the
// value move in a straight line from wherever it stands to the target, landing on it exactly
// after `length` samples; a new target in mid-ramp restarts the full length from the current
// value. A target that equals the present one within a couple of ulps leaves a running ramp
// alone, so hosts that resend the same parameter value never restart a glide.
struct LinearRamp
{
    double current = 0.0;
    double target = 0.0;
    int remaining = 0;  // samples still to go
    double step = 0.0;  // added per sample
    int length = 0;     // samples a new target takes

    // Both finite: equal when their distance is at most the smallest normal double, or at
    // most 2^-52 of the larger magnitude. Otherwise (infinity, NaN) only plain equality counts.
    static bool equalWithinTolerance (double a, double b) noexcept
    {
        if (! (std::isfinite (a) && std::isfinite (b)))
            return a == b;

        const double distance = std::abs (a - b);
        return distance <= 2.2250738585072014e-308
            || distance <= std::fmax (std::abs (a), std::abs (b)) * 2.220446049250313e-16;
    }

    void setTarget (double v) noexcept
    {
        if (equalWithinTolerance (v, target))
            return;

        if (length <= 0)
        {
            snap (v);
            return;
        }

        target = v;
        remaining = length;
        step = (v - current) / length;
    }

    void snap (double v) noexcept
    {
        current = v;
        target = v;
        remaining = 0;
    }

    // Once per sample.
    double next() noexcept
    {
        if (remaining <= 0)
            return target;

        if (--remaining == 0)
            current = target;
        else
            current += step;

        return current;
    }
};
} // namespace frozen
