/*
 * Tests a ramp that moves `current` toward `target` in `length` equal steps, one per `next()`
 * call, and reports the target once `remaining` reaches zero. `setTarget` starts a full-length
 * ramp from wherever `current` stands. `snap` jumps straight to a value. A length of zero or less
 * makes `setTarget` jump too. A proposed target within a small tolerance of the present one leaves
 * a running ramp untouched.
 */
#include "engine/LinearRamp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using frozen::LinearRamp;

namespace
{
// Sets only `length`; every other field keeps its zero default.
LinearRamp rampOfLength (int length)
{
    LinearRamp ramp;
    ramp.length = length;
    return ramp;
}
} // namespace

TEST (LinearRamp, StartsAtZeroAndIdleRampYieldsTarget)
{
    LinearRamp ramp;
    EXPECT_EQ (ramp.current, 0.0);
    EXPECT_EQ (ramp.target, 0.0);
    EXPECT_EQ (ramp.remaining, 0);
    EXPECT_EQ (ramp.step, 0.0);
    EXPECT_EQ (ramp.length, 0);
    EXPECT_EQ (ramp.next(), 0.0);

    // An idle ramp returns its target and leaves `current` where it is.
    ramp.current = 0.25;
    ramp.target = 0.75;
    EXPECT_EQ (ramp.next(), 0.75);
    EXPECT_EQ (ramp.current, 0.25);
}

TEST (LinearRamp, LandsExactlyOnTargetAfterLength)
{
    // 0.1 steps do not add up to 0.3 exactly; the last sample must still be the target.
    auto ramp = rampOfLength (3);
    ramp.setTarget (0.3);
    EXPECT_EQ (ramp.remaining, 3);

    EXPECT_DOUBLE_EQ (ramp.next(), 0.1);
    EXPECT_DOUBLE_EQ (ramp.next(), 0.2);
    // Exact equality, not DOUBLE_EQ: the final step must land on the target itself, not on an
    // accumulated sum.
    EXPECT_EQ (ramp.next(), 0.3);
    EXPECT_EQ (ramp.remaining, 0);
    EXPECT_EQ (ramp.next(), 0.3);

    // Long ramp with awkward values.
    auto longRamp = rampOfLength (960);
    longRamp.snap (-12.0);
    longRamp.setTarget (20.0);
    double last = -12.0;
    // 959 of the 960 steps must rise strictly and stay below 20; only the 960th returns the
    // target.
    for (int i = 0; i < 959; ++i)
    {
        const double v = longRamp.next();
        EXPECT_GT (v, last);
        last = v;
    }
    EXPECT_LT (last, 20.0);
    EXPECT_EQ (longRamp.next(), 20.0);
}

TEST (LinearRamp, NewTargetMidRampRestartsFullLengthFromCurrent)
{
    auto ramp = rampOfLength (4);
    ramp.setTarget (1.0);
    ramp.next();
    EXPECT_EQ (ramp.next(), 0.5);

    // After two steps of 0.25, `current` is 0.5. The full length of 4 restarts, so the step is (0
    // - 0.5) / 4 = -0.125.
    ramp.setTarget (0.0);
    EXPECT_EQ (ramp.remaining, 4);
    EXPECT_EQ (ramp.step, -0.125);
    EXPECT_EQ (ramp.next(), 0.375);
    EXPECT_EQ (ramp.next(), 0.25);
    EXPECT_EQ (ramp.next(), 0.125);
    EXPECT_EQ (ramp.next(), 0.0);
    EXPECT_EQ (ramp.remaining, 0);
}

TEST (LinearRamp, ZeroOrNegativeLengthSnaps)
{
    // A length of 0 and a length of -5 both jump without ramping.
    for (int length : { 0, -5 })
    {
        auto ramp = rampOfLength (length);
        ramp.setTarget (3.0);
        EXPECT_EQ (ramp.current, 3.0);
        EXPECT_EQ (ramp.target, 3.0);
        EXPECT_EQ (ramp.remaining, 0);
        EXPECT_EQ (ramp.next(), 3.0);
    }
}

TEST (LinearRamp, SnapStopsARunningRamp)
{
    auto ramp = rampOfLength (10);
    ramp.setTarget (1.0);
    ramp.next();
    ramp.snap (-2.0);
    EXPECT_EQ (ramp.current, -2.0);
    EXPECT_EQ (ramp.target, -2.0);
    EXPECT_EQ (ramp.remaining, 0);
    EXPECT_EQ (ramp.next(), -2.0);
}

TEST (LinearRamp, TargetsEqualWithinToleranceLeaveRunningRampAlone)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double minNormal = 2.2250738585072014e-308;

    struct Case
    {
        double target, proposed;
        bool restarts;
    };

    // Targets within about one ulp count as unchanged, while four ulps restart the ramp. Near
    // zero, an absolute floor of the smallest normal double applies. Infinities are compared by
    // plain equality. NaN never matches, not even another NaN.
    const Case cases[] = {
        { 1.0, 1.0, false },
        { 1.0, std::nextafter (1.0, 2.0), false },          // one ulp above
        { 1.0, std::nextafter (1.0, 0.0), false },          // one ulp below
        { 1.0, 1.0 + 4.0 * 2.220446049250313e-16, true },   // four ulps above
        { 1.0e6, std::nextafter (1.0e6, 2.0e6), false },
        { -3.0, 3.0, true },
        { 0.0, minNormal, false },                           // absolute floor near zero
        { 0.0, 1.0e-310, false },
        { 0.0, -minNormal, false },
        { 0.0, 2.0 * minNormal, true },
        { inf, inf, false },                                 // non-finite: plain equality
        { inf, -inf, true },
        { inf, 1.0e308, true },
        { nan, nan, true },
        { 1.0, nan, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "target " << c.target << " proposed " << c.proposed);

        // A running ramp heading for c.target.
        auto ramp = rampOfLength (8);
        // Hand-built mid-ramp state, so an unchanged step of 0.01 and remaining of 5 prove that
        // nothing restarted.
        ramp.current = 0.5;
        ramp.target = c.target;
        ramp.remaining = 5;
        ramp.step = 0.01;

        ramp.setTarget (c.proposed);

        if (c.restarts)
        {
            EXPECT_EQ (ramp.remaining, 8);
            // NaN never compares equal, so a NaN target is matched by `isnan` on both sides.
            EXPECT_TRUE (ramp.target == c.proposed || (std::isnan (ramp.target) && std::isnan (c.proposed)));
        }
        else
        {
            EXPECT_EQ (ramp.remaining, 5);
            EXPECT_EQ (ramp.step, 0.01);
            EXPECT_TRUE (ramp.target == c.target);
        }
    }
}
