/*
 * Tests TiltDesigner, which prepare sets up for a sample rate and which design turns into four
 * first-order sections plus an overall gain. The cascade's response is rebuilt here in two
 * independent ways: once from the sections through cascadeResponse, and once from the analogue
 * shelf formula in referenceDb. The tests then check the 1 kHz pivot, the monotonic slope, worked
 * gains, exact transparency at zero tilt, clamping of the corners near Nyquist, and that prepare
 * ignores bad rates. An exact inverse built by inverseOf, together with the guarded firstOrder
 * step, checks that the cascade cancels sample by sample and that non-finite values clear its
 * state.
 */
#include "engine/FilterSections.h"
#include "engine/TiltDesigner.h"
#include "tests/support/FilterResponse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <random>
#include <vector>

using frozen::tilt::TiltCoefficients;
using frozen::tilt::TiltDesigner;
using testsupport::decibels;

namespace
{
constexpr double pi = 3.141592653589793;

// Returns a designer by value, so each test gets its own prepared copy.
TiltDesigner preparedAt (double sampleRate)
{
    TiltDesigner designer;
    designer.prepare (sampleRate);
    return designer;
}

std::complex<double> cascadeResponse (const TiltCoefficients& t, double frequency, double rate)
{
    // Starts from the overall gain and multiplies in each section's complex response at the
    // frequency.
    std::complex<double> h = t.gain;
    for (const auto& s : t.sections)
        h *= testsupport::firstOrderResponse (s, frequency, rate);
    return h;
}

// The same cascade computed another way: a bilinear first-order high shelf equals the analogue
// shelf A (p + k / sqrt A) / (p + k sqrt A) at p = j tan(pi f / rate), k = tan(pi f_corner / rate).
double referenceDb (double tilt, double frequency, double rate)
{
    // Linear gain of each of the four shelves; for example, tilt 7.5 gives 10^(11.5 / 20) ≈ 3.76.
    const double a = std::pow (10.0, tilt * 11.5 / 7.5 / 20.0);
    const double s = std::sqrt (a);
    // Corners and pivot are clamped to 0.45·rate, as the designer does at low rates.
    const auto limited = [rate] (double f) { return std::fmin (f, 0.45 * rate); };

    const auto shelves = [&] (double f)
    {
        const std::complex<double> p (0.0, std::tan (pi * f / rate));
        double product = 1.0;
        for (double corner : { 365.0, 365.0, 2740.0, 2740.0 })
        {
            const double k = std::tan (pi * limited (corner) / rate);
            product *= std::abs (a * (p + k / s) / (p + k * s));
        }
        return product;
    };

    // Dividing by the response at the (clamped) 1 kHz pivot makes the reference 0 dB there.
    return 20.0 * std::log10 (shelves (frequency) / shelves (limited (1000.0)));
}

// The exact inverse the kernel removes the tilt with: mirrored section order, each section's
// numerator and denominator swapped and scaled by 1 / b0, reciprocal gain.
TiltCoefficients inverseOf (const TiltCoefficients& t)
{
    TiltCoefficients inverse;
    for (int p = 0; p < 4; ++p)
    {
        const auto& s = t.sections[(size_t) (3 - p)];
        // (b0 + b1 z⁻¹) / (1 + a1 z⁻¹) inverts to (1/b0 + a1/b0 z⁻¹) / (1 + b1/b0 z⁻¹), which
        // needs b0 to be non-zero.
        inverse.sections[(size_t) p] = { 1.0 / s.b0, s.a1 / s.b0, s.b1 / s.b0 };
    }
    inverse.gain = 1.0 / t.gain;
    return inverse;
}

} // namespace

// Unity at 1 kHz, and the octave response from 62.5 Hz to 16 kHz, for several tilts and rates.
TEST (TiltDesigner, PivotsAtOneKilohertzWithTheShelfSlope)
{
    const double rates[] = { 44100.0, 48000.0, 96000.0, 192000.0 };
    const double tilts[] = { -7.5, -4.5, -1.0, 0.0, 0.5, 2.25, 4.5, 7.5 };

    for (double rate : rates)
    {
        const auto designer = preparedAt (rate);

        for (double tilt : tilts)
        {
            SCOPED_TRACE (testing::Message() << "rate " << rate << " tilt " << tilt);
            const auto t = designer.design (tilt);

            // The gain formula loses a few bits to cancellation at high rates (cos near 1).
            EXPECT_NEAR (std::abs (cascadeResponse (t, 1000.0, rate)), 1.0, 1.0e-11);

            // Starting at −∞ lets the first frequency pass the strictly increasing check.
            double previousDb = -std::numeric_limits<double>::infinity();
            // Octave steps: 62.5·2^8 = 16000, so nine points.
            for (double f = 62.5; f <= 16000.0; f *= 2.0)
            {
                const double db = decibels (cascadeResponse (t, f, rate));
                EXPECT_NEAR (db, referenceDb (tilt, f, rate), 1.0e-9) << "at " << f << " Hz";

                // Monotonic in the direction of the tilt; flat at 0.
                const double signedDb = tilt >= 0.0 ? db : -db;
                if (tilt == 0.0)
                    EXPECT_NEAR (db, 0.0, 1.0e-12);
                else
                    EXPECT_GT (signedDb, previousDb);
                previousDb = signedDb;
            }
        }
    }
}

TEST (TiltDesigner, MatchesWorkedValuesAndMirrors)
{
    const auto at48k = preparedAt (48000.0);
    const auto up = at48k.design (4.5);
    const auto down = at48k.design (-4.5);

    // Mirrored tilts have reciprocal gains, so their product is 1.
    EXPECT_NEAR (up.gain, 0.204744818685, 1.0e-12);
    EXPECT_NEAR (down.gain, 4.88412847965, 1.0e-10);
    EXPECT_NEAR (up.gain * down.gain, 1.0, 1.0e-14);
    EXPECT_NEAR (preparedAt (44100.0).design (4.5).gain, 0.204849416802, 1.0e-12);

    struct Point
    {
        double frequency, db;
    };
    // 365 and 2740 Hz are the shelf corners; down must give the negated dB at each point.
    const Point points[] = { { 100.0, -12.711 }, { 365.0, -6.616 }, { 2740.0, 6.664 }, { 10000.0, 13.014 }, { 20000.0, 13.788 } };

    for (const auto& p : points)
    {
        EXPECT_NEAR (decibels (cascadeResponse (up, p.frequency, 48000.0)), p.db, 0.0005) << p.frequency;
        EXPECT_NEAR (decibels (cascadeResponse (down, p.frequency, 48000.0)), -p.db, 0.0005) << p.frequency;
    }
}

TEST (TiltDesigner, ZeroTiltIsExactlyTransparent)
{
    for (double rate : { 44100.0, 96000.0 })
    {
        const auto designer = preparedAt (rate);
        const auto t = designer.design (0.0);
        EXPECT_EQ (t.gain, 1.0);

        for (int i = 0; i < 4; ++i)
        {
            // At zero tilt each section is (1 + a1 z⁻¹) / (1 + a1 z⁻¹) with a1 = (k − 1) / (k +
            // 1), so its response is exactly 1.
            const double k = designer.warped[(size_t) i];
            const auto& s = t.sections[(size_t) i];
            EXPECT_EQ (s.b0, 1.0);
            EXPECT_EQ (s.b1, s.a1);
            EXPECT_DOUBLE_EQ (s.a1, (k - 1.0) / (k + 1.0));
        }
    }
}

TEST (TiltDesigner, CornersStopAtNearlyNyquistAtLowRates)
{
    const auto at8k = preparedAt (8000.0);
    // At 8 kHz the clamp is 0.45·8000 = 3600 Hz, which is above 2740, so no corner moves.
    EXPECT_EQ (at8k.warped[0], std::tan (pi * 365.0 / 8000.0));
    EXPECT_EQ (at8k.warped[1], at8k.warped[0]);
    EXPECT_EQ (at8k.warped[2], std::tan (pi * 2740.0 / 8000.0));
    EXPECT_EQ (at8k.warped[3], at8k.warped[2]);
    EXPECT_EQ (at8k.cosReference, std::cos (2.0 * pi * 1000.0 / 8000.0));

    // At 1000 Hz the upper pair and the reference move to 450 Hz, the lower pair stays.
    const auto at1k = preparedAt (1000.0);
    EXPECT_EQ (at1k.warped[0], std::tan (pi * 365.0 / 1000.0));
    // 0.45·1000 = 450 Hz, which is below both 2740 Hz and the 1 kHz pivot but above 365 Hz.
    EXPECT_EQ (at1k.warped[2], std::tan (pi * 450.0 / 1000.0));
    EXPECT_EQ (at1k.warped[3], at1k.warped[2]);
    EXPECT_EQ (at1k.cosReference, std::cos (2.0 * pi * 450.0 / 1000.0));
    // The pivot moved with the clamp, so unity now holds at 450 Hz.
    EXPECT_NEAR (std::abs (cascadeResponse (at1k.design (4.5), 450.0, 1000.0)), 1.0, 1.0e-12);

    // Very low rates still design finite, pivoting cascades.
    for (double rate : { 500.0, 100.0, 1.0 })
    {
        const auto t = preparedAt (rate).design (-4.5);
        EXPECT_TRUE (std::isfinite (t.gain)) << rate;
        // At 500 Hz every corner and the pivot clamp to 225 Hz, and at 1 Hz to 0.45 Hz; the
        // cascade still pivots there.
        EXPECT_NEAR (std::abs (cascadeResponse (t, 0.45 * rate, rate)), 1.0, 1.0e-12) << rate;
    }
}

TEST (TiltDesigner, IgnoresRatesThatAreNotPositiveAndFinite)
{
    const double bad[] = { 0.0, -48000.0, std::numeric_limits<double>::quiet_NaN(),
                           std::numeric_limits<double>::infinity() };

    for (double rate : bad)
    {
        auto designer = preparedAt (48000.0);
        // Copied before the bad prepare, so any change to the warped corners shows up.
        const auto before = designer.warped;
        designer.prepare (rate);
        EXPECT_EQ (designer.warped, before) << rate;

        // Never prepared: zeros, and designs that are still finite.
        TiltDesigner fresh;
        fresh.prepare (rate);
        // A designer that was never prepared keeps zeros, yet design must still give finite
        // coefficients.
        EXPECT_EQ (fresh.cosReference, 0.0);
        const auto t = fresh.design (4.5);
        EXPECT_TRUE (std::isfinite (t.gain));
        for (const auto& s : t.sections)
            EXPECT_TRUE (std::isfinite (s.b0) && std::isfinite (s.b1) && std::isfinite (s.a1));
    }
}

TEST (TiltDesigner, InverseCancelsTheCascade)
{
    std::mt19937 random (7);
    std::uniform_real_distribution<double> noise (-1.0, 1.0);
    std::vector<double> input (4096);
    for (auto& x : input)
        x = noise (random);

    for (double rate : { 44100.0, 48000.0, 192000.0 })
    {
        const auto designer = preparedAt (rate);

        for (double tilt : { -7.5, -4.5, 1.3, 4.5, 7.5 })
        {
            SCOPED_TRACE (testing::Message() << "rate " << rate << " tilt " << tilt);
            const auto forward = designer.design (tilt);
            const auto inverse = inverseOf (forward);

            for (const auto& s : forward.sections)
                EXPECT_GT (s.b0, 0.0);

            for (double f : { 20.0, 1000.0, 15000.0 })
                EXPECT_NEAR (std::abs (cascadeResponse (forward, f, rate) * cascadeResponse (inverse, f, rate) - 1.0), 0.0, 1.0e-13);

            // One state value per section, zeroed so both cascades start at rest.
            double forwardState[4] = {}, inverseState[4] = {};
            // Shared by both cascades, so a fault in either fails the test.
            bool fault = false;
            double worst = 0.0;
            for (double x : input)
            {
                const double tilted = frozen::sections::firstOrderCascade (x, forward, forwardState, fault);
                const double y = frozen::sections::firstOrderCascade (tilted, inverse, inverseState, fault);
                worst = std::fmax (worst, std::abs (y - x));
            }
            EXPECT_FALSE (fault);
            EXPECT_LT (worst, 1.0e-12);
        }
    }
}

// A non-finite value in a guarded first-order step zeroes output and state and raises the flag.
TEST (TiltDesigner, GuardedSectionStepZeroesOnNonFiniteValues)
{
    const auto t = preparedAt (48000.0).design (4.5);
    double state[4] = {};
    bool fault = false;

    // One step leaves non-zero state, so the later clearing of it can be seen.
    frozen::sections::firstOrderCascade (0.5, t, state, fault);
    ASSERT_FALSE (fault);
    EXPECT_NE (state[0], 0.0);

    for (double bad : { std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN() })
    {
        // A fresh copy for each bad value, so each case starts from the same non-zero state.
        double s = state[0];
        bool flag = false;
        EXPECT_EQ (frozen::sections::firstOrder (bad, t.sections[0], s, flag), 0.0);
        EXPECT_EQ (s, 0.0);
        EXPECT_TRUE (flag);
    }

    // A finite input with an overflowing product is caught too.
    double s = 0.0;
    bool flag = false;
    // 1e300·1e10 overflows to infinity even though the input is finite.
    frozen::tilt::FirstOrderSection huge { 1.0e300, 1.0e300, 0.0 };
    EXPECT_EQ (frozen::sections::firstOrder (1.0e10, huge, s, flag), 0.0);
    EXPECT_TRUE (flag);
    EXPECT_EQ (s, 0.0);
}
