/*
 * Maps a drive setting to the gains around the clipper, does entry-wise arithmetic on tilt
 * records, and builds the kernel's control frames from both. makeFrames takes one value per sample
 * from the tilt and drive ramps. It redesigns the tilt only when the control countdown reaches
 * zero, then glides currentTilt linearly toward targetTilt. It fills each frame with that tilt,
 * its inverse and F sub-sample gains. State such as controlCountdown, tiltIncrement, currentTilt,
 * framedDrive, preGain and postGain carries over between calls, so chunks must be framed in order.
 */
#include "engine/KernelControlFrames.h"

#include "engine/Kernel.h"

#include <algorithm>
#include <cmath>

namespace quality
{
namespace
{
// Beyond amount 100 (characters 3 and 4 only) the last segment's log-domain slopes continue.
constexpr double extraPreSlope = 0.8642142116206619;
constexpr double extraPostSlope = -0.036591715831961524;

// Visits the thirteen values of two tilt records pairwise, in the order b0, b1, a1 of each section
// and then the gain. The entry of a is passed by reference so fn may change it.
template <typename Fn>
void forEachEntry (frozen::tilt::TiltCoefficients& a, const frozen::tilt::TiltCoefficients& b, Fn&& fn) noexcept
{
    for (size_t i = 0; i < 4; ++i)
    {
        fn (a.sections[i].b0, b.sections[i].b0);
        fn (a.sections[i].b1, b.sections[i].b1);
        fn (a.sections[i].a1, b.sections[i].a1);
    }

    fn (a.gain, b.gain);
}
} // namespace

DriveGains driveGains (double drive, int character) noexcept
{
    using abc::warmtape::constants::driveAnchors;

    // A non-finite drive counts as 0 dB. The two linear pieces meet at 0 dB, which is amount 50:
    // -12 dB gives 0, 0 dB gives 50, and 4 dB gives 4 * 50 / 20 + 50 = 60.
    const double d = std::isfinite (drive) ? std::clamp (drive, -12.0, 20.0) : 0.0;
    double a = d <= 0.0 ? (d + 12.0) * 50.0 / 12.0 : d * 50.0 / 20.0 + 50.0;
    a = a * (character > 2 ? 1.25 : 1.0);

    if (a <= 100.0)
    {
        const double s = std::isfinite (a) ? std::clamp (a, 0.0, 100.0) : 50.0;
        // Amount 60 gives i = 2 and f = 0.4, so the logs of rows 2 and 3 are mixed 0.6 : 0.4
        // before exp. Amount exactly 100 gives i = 4, which returns the last row unchanged.
        const int i = (int) std::floor (s / 25.0);

        if (i >= 4)
            return { driveAnchors[4][0], driveAnchors[4][1] };

        const double f = s / 25.0 - i;

        if (f == 0.0)
            return { driveAnchors[i][0], driveAnchors[i][1] };

        return { std::exp ((1.0 - f) * driveAnchors[i][2] + f * driveAnchors[i + 1][2]),
                 std::exp ((1.0 - f) * driveAnchors[i][3] + f * driveAnchors[i + 1][3]) };
    }

    // Only characters 3 and 4 get here. At 20 dB the amount is 100 * 1.25 = 125, which gives t = 1
    // and the full extra slope past row 4.
    const double t = a <= 125.0 ? (a - 100.0) / 25.0 : 1.0;
    return { std::exp (t * extraPreSlope + driveAnchors[4][2]), std::exp (t * extraPostSlope + driveAnchors[4][3]) };
}

frozen::tilt::TiltCoefficients invertTilt (const frozen::tilt::TiltCoefficients& t) noexcept
{
    frozen::tilt::TiltCoefficients inverse;

    for (size_t p = 0; p < 4; ++p)
    {
        // Reversing the order lets the inverse cascade undo the last forward section first. A zero
        // b0 or zero gain gives infinities here.
        const auto& s = t.sections[3 - p];
        inverse.sections[p] = { 1.0 / s.b0, s.a1 / s.b0, s.b1 / s.b0 };
    }

    inverse.gain = 1.0 / t.gain;
    return inverse;
}

frozen::tilt::TiltCoefficients tiltIncrement (const frozen::tilt::TiltCoefficients& target,
                                              const frozen::tilt::TiltCoefficients& current,
                                              double reciprocalPeriod) noexcept
{
    frozen::tilt::TiltCoefficients increment = target;
    forEachEntry (increment, current, [reciprocalPeriod] (double& e, double c) { e = (e - c) * reciprocalPeriod; });
    return increment;
}

void addTiltIncrement (frozen::tilt::TiltCoefficients& current, const frozen::tilt::TiltCoefficients& increment) noexcept
{
    forEachEntry (current, increment, [] (double& e, double i) { e += i; });
}

bool tiltIsZero (const frozen::tilt::TiltCoefficients& t) noexcept
{
    bool zero = true;
    // The copy only supplies the mutable argument that forEachEntry needs, and nothing is written
    // to it. The test is exact, so -0.0 counts as zero and a NaN entry never does.
    auto copy = t;
    forEachEntry (copy, t, [&zero] (double& e, double) { zero = zero && e == 0.0; });
    return zero;
}

bool tiltEquals (const frozen::tilt::TiltCoefficients& a, const frozen::tilt::TiltCoefficients& b) noexcept
{
    bool equal = true;
    auto copy = a;
    forEachEntry (copy, b, [&equal] (double& e, double other) { equal = equal && e == other; });
    return equal;
}

// Control frames. Three rates: the tilt is designed at most once per control period (1 ms),
// its coefficients glide linearly per sample in between and land exactly on the design at the
// period's end; the drive gains move geometrically per sub-sample from one sample's gain to the
// next. When nothing moves, frame 0 serves the whole chunk and nothing is designed.
template <int F, bool S1, bool S2, typename P>
void Kernel<F, S1, S2, P>::makeFrames (int count) noexcept
{
    count = std::clamp (count, 0, capacity);

    // Still needs both ramps finished, their values already framed and designed, no glide left,
    // and currentTilt on the target. A zero count is never still.
    const bool still = driveRamp.remaining < 1 && tiltRamp.remaining < 1 && driveRamp.current == framedDrive
                    && tiltRamp.current == designedTilt && tiltIsZero (tiltIncrement)
                    && tiltEquals (currentTilt, targetTilt) && count > 0;

    if (still)
    {
        auto& frame = frames[0];
        frame.forwardTilt = currentTilt;
        frame.inverseTilt = invertTilt (currentTilt);
        frame.preGains.fill (preGain);
        frame.postGains.fill (postGain);
        frameStride = 0;
        // Moves the countdown as count loop steps would, each a decrement modulo controlInterval.
        // Countdown 10, count 100 and interval 48 give (10 + 48 - 4) % 48 = 6.
        controlCountdown = (controlCountdown + controlInterval - count % controlInterval) % controlInterval;
        framedDrive = driveRamp.current;
        return;
    }

    frameStride = 1;
    constexpr double subSampleExponent = 1.0 / F;

    for (int k = 0; k < count; ++k)
    {
        auto& frame = frames[k];

        const double u = tiltRamp.next();
        int period = controlCountdown;

        // At a period boundary the tilt is redesigned only if u changed. The increment is always
        // recomputed from where currentTilt stands, so the glide covers a full controlInterval.
        if (controlCountdown == 0)
        {
            if (u != designedTilt)
            {
                targetTilt = tiltDesigner.design (u);
                designedTilt = u;
            }

            period = controlInterval;
            tiltIncrement = quality::tiltIncrement (targetTilt, currentTilt, 1.0 / period);
        }

        addTiltIncrement (currentTilt, tiltIncrement);
        controlCountdown = period - 1;

        // The period's last step snaps to the design, so rounding in the repeated additions never
        // carries into the next period.
        if (controlCountdown == 0)
            currentTilt = targetTilt;

        frame.forwardTilt = currentTilt;
        frame.inverseTilt = invertTilt (currentTilt);

        const double d = driveRamp.next();

        if (d != framedDrive)
        {
            const auto target = driveGains (d, character);
            // The gain is multiplied by the F-th root of the ratio once per sub-sample, so the
            // last sub-sample reaches the target. With F = 4 and gains 1 to 16 the ratio is 2,
            // giving sub-samples 2, 4, 8 and 16.
            const double preRatio = std::pow (target.preGain / preGain, subSampleExponent);
            const double postRatio = std::pow (target.postGain / postGain, subSampleExponent);
            double pre = preGain;
            double post = postGain;

            for (size_t j = 0; j < (size_t) F; ++j)
            {
                pre *= preRatio;
                post *= postRatio;
                frame.preGains[j] = pre;
                frame.postGains[j] = post;
            }

            preGain = target.preGain;
            postGain = target.postGain;
        }
        else
        {
            frame.preGains.fill (preGain);
            frame.postGains.fill (postGain);
        }

        framedDrive = d;
    }
}

// This file defines makeFrames only for these two kernel configurations.
template void Kernel<16, true, false, NoProbe>::makeFrames (int) noexcept;
template void Kernel<4, true, false, NoProbe>::makeFrames (int) noexcept;
} // namespace quality
