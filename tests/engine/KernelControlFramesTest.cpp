#include "engine/FilterSections.h"
#include "engine/Kernel.h"
#include "engine/KernelControlFrames.h"
#include "engine/KernelShapes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace
{
using quality::Kernel16;
using quality::Kernel4;

constexpr double rate = 48000.0;

// --- drive gains ---------------------------------------------------------------------------------

TEST (KernelDriveGains, MapDriveAndCharacterToThePreAndPostGains)
{
    const double inf = std::numeric_limits<double>::infinity();

    const struct
    {
        double drive;
        int character;
        double pre, post;
        bool exact; // a table row: the stored gains, not exp(ln)
    } cases[] = {
        { -12.0, 0, 0.7371102333375827, 1.6128984995404714, true },
        { -6.0, 1, 1.4040297627591647, 0.8507810482119769, true },
        { 0.0, 2, 3.2818443769392043, 0.37734786964746114, true },
        { 10.0, 0, 7.776380247758554, 0.19989669888983427, true },
        { 20.0, 0, 18.454443429140884, 0.19271434441080001, true },
        { 0.0, 4, 5.05181846358789, 0.27464630613871177, false },
        { 20.0, 4, 43.79498834017605, 0.18579005430275838, false },
        { 20.0, 3, 43.79498834017605, 0.18579005430275838, false },
        { -12.0, 4, 0.7371102333375827, 1.6128984995404714, true },
        { 55.0, 0, 18.454443429140884, 0.19271434441080001, true },    // clamped to 20
        { -80.0, 0, 0.7371102333375827, 1.6128984995404714, true },    // clamped to -12
        { std::nan (""), 0, 3.2818443769392043, 0.37734786964746114, true }, // counts as 0
        { inf, 0, 3.2818443769392043, 0.37734786964746114, true },
        { -inf, 4, 5.05181846358789, 0.27464630613871177, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (::testing::Message() << "drive " << c.drive << ", character " << c.character);
        const auto g = quality::driveGains (c.drive, c.character);

        if (c.exact)
        {
            EXPECT_EQ (c.pre, g.preGain);
            EXPECT_EQ (c.post, g.postGain);
        }
        else
        {
            EXPECT_NEAR (c.pre, g.preGain, c.pre * 4e-16);
            EXPECT_NEAR (c.post, g.postGain, c.post * 4e-16);
        }
    }

    // Between rows the gains move linearly in dB: halfway from 0 to 10 dB is the geometric mean.
    const auto half = quality::driveGains (5.0, 0);
    EXPECT_NEAR (std::sqrt (3.2818443769392043 * 7.776380247758554), half.preGain, 1e-14);
}

// --- tilt records ---------------------------------------------------------------------------------

TEST (KernelTiltInverse, UndoesTheForwardCascade)
{
    frozen::tilt::TiltDesigner designer;
    designer.prepare (rate);

    for (const double tilt : { -4.5, -1.0, 2.5, 7.5 })
    {
        const auto forward = designer.design (tilt);
        const auto inverse = quality::invertTilt (forward);

        // Mirror order, reciprocal sections, reciprocal gain.
        EXPECT_EQ (1.0 / forward.sections[3].b0, inverse.sections[0].b0);
        EXPECT_EQ (forward.sections[3].a1 / forward.sections[3].b0, inverse.sections[0].b1);
        EXPECT_EQ (forward.sections[3].b1 / forward.sections[3].b0, inverse.sections[0].a1);
        EXPECT_EQ (1.0 / forward.gain, inverse.gain);

        double fs[4] {}, is[4] {};
        bool fault = false;
        double worst = 0.0;

        for (int n = 0; n < 2000; ++n)
        {
            const double x = std::sin (n * 0.37) + 0.3 * std::sin (n * 2.1);
            const double y = frozen::sections::firstOrderCascade (x, forward, fs, fault);
            worst = std::max (worst, std::abs (frozen::sections::firstOrderCascade (y, inverse, is, fault) - x));
        }

        EXPECT_FALSE (fault);
        EXPECT_LT (worst, 1e-13) << "tilt " << tilt;
    }
}

// --- makeFrames ---------------------------------------------------------------------------------

template <typename K>
class KernelFramesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        kernel = std::make_unique<K>();
        kernel->prepare (rate, 2, { 0.0, 0.0 });
        kernel->restart ({ 0.0, 0.0 });
    }

    std::unique_ptr<K> kernel;
};

using Kernels = ::testing::Types<Kernel16, Kernel4>;
TYPED_TEST_SUITE (KernelFramesTest, Kernels);

TYPED_TEST (KernelFramesTest, StillSettingsUseOneFrameAndKeepTheControlGrid)
{
    auto& k = *this->kernel;
    k.makeFrames (256);
    EXPECT_EQ (0, k.frameStride);
    EXPECT_EQ (k.preGain, k.frames[0].preGains[0]);
    EXPECT_EQ (k.postGain, k.frames[0].postGains[TypeParam::factor - 1]);
    EXPECT_TRUE (quality::tiltEquals (k.frames[0].forwardTilt, k.currentTilt));

    // The countdown moves on its 1 ms grid as if every sample had been framed.
    k.controlCountdown = 5;
    k.makeFrames (256);
    EXPECT_EQ (37, k.controlCountdown);
    k.makeFrames (5);
    EXPECT_EQ (32, k.controlCountdown);
    k.makeFrames (48);
    EXPECT_EQ (32, k.controlCountdown);
}

TYPED_TEST (KernelFramesTest, FirstChunkAfterPrepareGlidesOnceThenGoesStill)
{
    // prepare leaves the constructed increments (b0 and gain 1) in place; the first chunk takes
    // the per-sample path, whose first control period sets them to zero, and lands exactly.
    auto k = std::make_unique<TypeParam>();
    k->prepare (rate, 1, { 0.0, 2.0 });
    const auto design = k->tiltDesigner.design (2.0);

    k->makeFrames (100);
    EXPECT_EQ (1, k->frameStride);
    EXPECT_TRUE (quality::tiltIsZero (k->tiltIncrement));

    for (int i = 0; i < 100; ++i)
        ASSERT_TRUE (quality::tiltEquals (k->frames[i].forwardTilt, design)) << i;

    k->makeFrames (100);
    EXPECT_EQ (0, k->frameStride);
}

TYPED_TEST (KernelFramesTest, DriveStepGlidesGeometricallyAcrossSubSamples)
{
    constexpr int F = TypeParam::factor;
    auto& k = *this->kernel;
    k.restart ({ -12.0, 0.0 });
    k.setTargets ({ 20.0, 0.0 });
    k.makeFrames (256);

    ASSERT_EQ (1, k.frameStride);
    EXPECT_NEAR (-12.0 + 256.0 * 32.0 / 960.0, k.framedDrive, 1e-12);

    double previous = 0.7371102333375827;

    for (int i = 0; i < 256; ++i)
    {
        const auto& frame = k.frames[i];
        const auto expected = quality::driveGains (-12.0 + (i + 1) * 32.0 / 960.0, 0);
        const double ratio = frame.preGains[0] / previous;

        for (int j = 1; j < F; ++j)
            ASSERT_NEAR (ratio, frame.preGains[(size_t) j] / frame.preGains[(size_t) j - 1], 1e-13) << i << "/" << j;

        ASSERT_NEAR (expected.preGain, frame.preGains[F - 1], expected.preGain * 1e-9) << i;
        ASSERT_NEAR (expected.postGain, frame.postGains[F - 1], expected.postGain * 1e-9) << i;
        ASSERT_GT (ratio, 1.0);
        previous = frame.preGains[F - 1];
    }
}

TYPED_TEST (KernelFramesTest, TiltGlideLandsOnEachDesignAtThePeriodEnd)
{
    auto& k = *this->kernel;
    k.setTargets ({ 0.0, 4.5 });
    k.makeFrames (48);

    // Period 0 designed the tilt of sample 0 (one ramp step) and landed on it.
    const double firstTilt = 4.5 / 1200.0;
    EXPECT_EQ (firstTilt, k.designedTilt);
    EXPECT_TRUE (quality::tiltEquals (k.frames[47].forwardTilt, k.tiltDesigner.design (firstTilt)));
    EXPECT_FALSE (quality::tiltEquals (k.frames[46].forwardTilt, k.frames[47].forwardTilt));

    // Every frame's inverse is the inverse of its forward record.
    for (int i = 0; i < 48; ++i)
    {
        const auto expected = quality::invertTilt (k.frames[i].forwardTilt);
        ASSERT_TRUE (quality::tiltEquals (expected, k.frames[i].inverseTilt)) << i;
    }
}

// --- shapes ---------------------------------------------------------------------------------

TEST (KernelShapes, ClipperAntiderivativeCases)
{
    using namespace quality::shapes;

    // Held input inside the rails: the mean over a zero-length segment is f itself.
    for (const double x : { -1.0, -0.7, -0.01, 0.0, 0.3, 0.999, 1.0 })
        EXPECT_NEAR (clip (x), clipAntiderivative (x, x), 3e-16) << x;

    // Both at or beyond the same rail: exactly the rail.
    EXPECT_EQ (clipRail, clipAntiderivative (1.0, 3.0));
    EXPECT_EQ (clipRail, clipAntiderivative (1e6, 1.5));
    EXPECT_EQ (-clipRail, clipAntiderivative (-2.0, -1.0));

    // Straddling a rail and nearly equal: f of the clamped midpoint, no cancelling division.
    EXPECT_EQ (clip (1.0), clipAntiderivative (1.0 + 1e-7, 1.0 - 1e-7));
    EXPECT_EQ (clip (0.5 * (-1.0 - 1e-7) + 0.5 * (-1.0 + 5e-7)), clipAntiderivative (-1.0 - 1e-7, -1.0 + 5e-7));

    // Far apart: the secant of the antiderivative.
    EXPECT_DOUBLE_EQ ((clipIntegral (2.0) - clipIntegral (-0.5)) / 2.5, clipAntiderivative (2.0, -0.5));

    // The closed form inside the rails equals the secant.
    EXPECT_NEAR ((clipIntegral (0.8) - clipIntegral (-0.3)) / 1.1, clipAntiderivative (0.8, -0.3), 1e-15);

    // Small signals: a two-tap average.
    EXPECT_NEAR (0.5 * (1e-4 + 3e-4), clipAntiderivative (1e-4, 3e-4), 2e-4 * 1e-7);

    // The antiderivative is continuous at the rails and even.
    EXPECT_NEAR (clipIntegral (1.0), clipIntegral (std::nextafter (1.0, 0.0)), 1e-15);
    EXPECT_EQ (clipIntegral (-1.7), clipIntegral (1.7));
}

TEST (KernelShapes, SaturatorAndItsBiasCompensation)
{
    using namespace quality::shapes;

    EXPECT_NEAR (-0.05997756799720942, saturate (-0.06), 1e-17);
    EXPECT_NEAR (1.0011225233257048, 1.0 / saturateSlope (-0.06), 1e-15);
    EXPECT_EQ (1.0, saturateSlope (0.0));
    EXPECT_EQ (0.0, saturate (0.0));

    // Beyond the knee it is K tanh(w / K), continuous across the knee, and odd.
    EXPECT_EQ (saturatorKnee * std::tanh (5.0 / saturatorKnee), saturate (5.0));
    EXPECT_NEAR (saturate (std::nextafter (saturatorKnee, 0.0)), saturate (std::nextafter (saturatorKnee, 9.0)), 1e-4);
    EXPECT_EQ (-saturate (0.9), saturate (-0.9));
    EXPECT_LT (std::abs (saturate (1e9)), saturatorKnee + 1e-12);
}
} // namespace
