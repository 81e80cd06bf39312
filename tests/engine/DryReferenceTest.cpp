#include "engine/DryReference.h"
#include "engine/Kernel.h"
#include "harness/SignalAnalysis.h"
#include "tests/engine/EngineRig.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace
{
using enginerig::Signal;

constexpr double pi = juce::MathConstants<double>::pi;
const double rates[] = { 44100.0, 48000.0, 96000.0, 192000.0 };

// A kernel and a dry reference of one factor, run the way the block processing runs them: the
// kernel on one copy of each chunk, then the dry reference on another copy with the kernel's
// frames of that chunk.
template <int F>
struct DryRig
{
    using KernelType = quality::Kernel<F, true, false, quality::NoProbe>;

    std::unique_ptr<KernelType> kernel = std::make_unique<KernelType>();
    std::unique_ptr<quality::DryReference<F, false>> dry = std::make_unique<quality::DryReference<F, false>>();
    Signal wetOut;

    void prepare (double rate, int channels, double tilt)
    {
        kernel->prepare (rate, channels, { 0.0, tilt });
        kernel->configureLab (0, 0); // no bias, no noise
        dry->prepare (rate, channels, 7);
    }

    Signal run (const Signal& input, int chunk = 256, const std::function<void (int)>& beforeChunk = {})
    {
        const int channels = (int) input.size();
        const int length = (int) input[0].size();
        Signal out = input;
        wetOut = input;

        for (int start = 0; start < length; start += chunk)
        {
            const int n = std::min (chunk, length - start);
            juce::AudioBuffer<double> wet (channels, n), dryBuffer (channels, n);

            for (int c = 0; c < channels; ++c)
            {
                wet.copyFrom (c, 0, input[(size_t) c].data() + start, n);
                dryBuffer.copyFrom (c, 0, input[(size_t) c].data() + start, n);
            }

            if (beforeChunk)
                beforeChunk (start);

            kernel->processBuffer (wet);
            dry->process (dryBuffer, *kernel);

            for (int c = 0; c < channels; ++c)
                for (int i = 0; i < n; ++i)
                {
                    out[(size_t) c][(size_t) (start + i)] = dryBuffer.getSample (c, i);
                    wetOut[(size_t) c][(size_t) (start + i)] = wet.getSample (c, i);
                }
        }

        return out;
    }
};

template <typename T>
class DryReferenceTest : public ::testing::Test
{
};

template <int F>
struct Factor
{
    static constexpr int value = F;
};

using Factors = ::testing::Types<Factor<16>, Factor<4>>;
TYPED_TEST_SUITE (DryReferenceTest, Factors);

// With a flat tilt the dry path is nothing but the resampler round trip, the two-tap average and
// the allpass: a model built from the factory's resampler must agree to rounding, sample for
// sample and across the whole band (white noise), at every common rate.
TYPED_TEST (DryReferenceTest, MatchesTheIndependentModelSampleForSample)
{
    constexpr int F = TypeParam::value;

    for (const double rate : rates)
    {
        SCOPED_TRACE (rate);
        DryRig<F> rig;
        rig.prepare (rate, 2, 0.0);

        const auto input = enginerig::noise (2, 4096, 0.5);
        const auto out = rig.run (input);

        for (int c = 0; c < 2; ++c)
            EXPECT_LT (enginerig::maxAbsDifference (out[(size_t) c], enginerig::modelDryPath<F> (input[(size_t) c])), 1e-12);

        // Nothing moved, so every chunk after the first took the kernel's single-frame path.
        EXPECT_EQ (rig.kernel->frameStride, 0);

        DryRig<F> silent;
        silent.prepare (rate, 2, 3.0);
        const auto quiet = silent.run (Signal (2, std::vector<double> (600, 0.0)));
        EXPECT_EQ (testsupport::peak (quiet[0].data(), 600) + testsupport::peak (quiet[1].data(), 600), 0.0);
    }
}

// Unity gain and a delay of exactly 7 samples, for any constant tilt. The measured gain is the
// resampler round trip times the two-tap average's droop cos(pi f / (F rate)), which the kernel's
// small-signal path has as well: dividing it out leaves the resamplers' own pass-band ripple.
TYPED_TEST (DryReferenceTest, UnityGainAndSevenSamplesDelayAcrossRatesAndTilts)
{
    constexpr int F = TypeParam::value;
    constexpr int length = 16384;
    constexpr int settle = 4096;
    const double tilts[] = { 0.0, 4.5, -4.5, 2.0 };

    for (int r = 0; r < 4; ++r)
    {
        const double rate = rates[r];
        const double tilt = tilts[r];
        SCOPED_TRACE (testing::Message() << rate << " Hz, tilt " << tilt);

        double worstRipple = 0.0, worstDroop = 0.0;
        std::vector<double> phases;
        const std::vector<double> lowFrequencies { 100.0, 300.0, 1000.0 };
        std::vector<double> frequencies (lowFrequencies);

        for (double f = 2000.0; f <= 0.4 * rate; f *= 1.5)
            frequencies.push_back (f);
        frequencies.push_back (0.4 * rate);

        for (const double f : frequencies)
        {
            DryRig<F> rig;
            rig.prepare (rate, 1, tilt);
            const auto input = enginerig::sine (1, length, f, rate, 0.5);
            const auto out = rig.run (input);

            const auto in = testsupport::measureAtFrequency (input[0].data() + settle, length - settle, f, rate);
            const auto o = testsupport::measureAtFrequency (out[0].data() + settle, length - settle, f, rate);
            const double gain = o.magnitude / in.magnitude;
            const double droop = std::cos (pi * f / (F * rate));
            worstRipple = std::max (worstRipple, std::abs (20.0 * std::log10 (gain / droop)));
            worstDroop = std::max (worstDroop, -20.0 * std::log10 (gain));
            EXPECT_NEAR (20.0 * std::log10 (gain / droop), 0.0, 0.001) << f << " Hz";

            const double lag = std::remainder (in.phase - o.phase, 2.0 * pi);
            phases.push_back (lag);

            if (f <= 1000.0)
            {
                EXPECT_NEAR (lag / (2.0 * pi * f / rate), 7.0, 0.005) << "phase delay at " << f << " Hz";
            }
        }

        // Group delay from the phase slope between 100 Hz and 1 kHz.
        const double groupDelay = (phases[2] - phases[0]) / (2.0 * pi * (1000.0 - 100.0) / rate);
        EXPECT_NEAR (groupDelay, 7.0, 0.005);

        std::printf ("[dry reference %2dx %6.0f Hz tilt %+4.1f] ripple %.2e dB, droop at 0.4 fs %.3f dB, group delay 100 Hz-1 kHz %.5f\n",
                     F, rate, tilt, worstRipple, worstDroop, groupDelay);
    }
}

// The dry reference is the kernel's linear path: with the kernel's equaliser made transparent
// and a level far below the clipper's knee, the kernel's output is the dry reference times its
// constant small-signal gain, sample for sample, across the band, also while the tilt glides.
// At -80 dBFS what is left is the clipper's cubic term (about 1e-6 of the signal) and the
// framework's resamplers flushing state values below 1e-8 to zero at the end of each block,
// which touches the kernel's (amplified) and the dry path's signals at different moments. A path
// whose phase differed from the kernel's would miss by tens of percent at high frequencies.
TYPED_TEST (DryReferenceTest, FollowsTheKernelsLinearPathWhileTheTiltMoves)
{
    constexpr int F = TypeParam::value;

    for (const double rate : { 44100.0, 96000.0 })
    {
        SCOPED_TRACE (rate);
        DryRig<F> rig;
        rig.prepare (rate, 2, -3.0);
        rig.kernel->warmTape = abc::warmtape::Design {};

        const auto input = enginerig::noise (2, 8192, 1e-4);
        const auto out = rig.run (input, 256, [&] (int start) {
            if (start == 1024)
                rig.kernel->setTargets ({ 0.0, 4.5 });
            if (start == 4096)
                rig.kernel->setTargets ({ 0.0, -4.5 });
        });

        const double g = rig.kernel->preGain * rig.kernel->postGain * rig.kernel->channels[0].detectorGain;

        for (int c = 0; c < 2; ++c)
        {
            double worst = 0.0;
            for (size_t i = 0; i < out[(size_t) c].size(); ++i)
                worst = std::max (worst, std::abs (rig.wetOut[(size_t) c][i] / g - out[(size_t) c][i]));

            EXPECT_LT (worst / testsupport::peak (out[(size_t) c].data(), 8192), 1e-5);
        }
    }
}

// A NaN silences every channel of the chunk, also one beyond the prepared channels, and the next
// chunk fades in from fadeStep; the following output is a fresh dry reference's times the fade.
TYPED_TEST (DryReferenceTest, NonFiniteInputSilencesTheChunkAndFadesIn)
{
    constexpr int F = TypeParam::value;
    constexpr double rate = 48000.0;

    for (const double bad : { std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity() })
    {
        DryRig<F> rig;
        rig.prepare (rate, 1, 1.0);

        auto first = enginerig::noise (2, 256, 0.5);
        first[0][100] = bad;
        juce::AudioBuffer<double> wet (1, 256), dryBuffer (2, 256);
        wet.copyFrom (0, 0, first[0].data(), 256);
        wet.setSample (0, 100, 0.0);
        dryBuffer.copyFrom (0, 0, first[0].data(), 256);
        dryBuffer.copyFrom (1, 0, first[1].data(), 256);
        rig.kernel->processBuffer (wet);
        rig.dry->process (dryBuffer, *rig.kernel);

        for (int c = 0; c < 2; ++c)
            EXPECT_EQ (testsupport::peak (dryBuffer.getReadPointer (c), 256), 0.0);

        EXPECT_EQ (rig.dry->fade, 0.0);

        DryRig<F> fresh;
        fresh.prepare (rate, 1, 1.0);
        const auto next = enginerig::noise (1, 512, 0.5, 99);
        const auto out = rig.run (next);
        const auto reference = fresh.run (next);

        EXPECT_DOUBLE_EQ (out[0][0], reference[0][0] * rig.dry->fadeStep);

        for (size_t k = 0; k < 512; ++k)
        {
            // The fade accumulates fadeStep per sample, so it matches (k + 1) / 240 to rounding.
            EXPECT_NEAR (out[0][k], reference[0][k] * std::min (1.0, (double) (k + 1) / 240.0), 1e-13) << k;
        }
    }
}

TYPED_TEST (DryReferenceTest, KeepsChannelsBeyondThePreparedOnes)
{
    constexpr int F = TypeParam::value;
    DryRig<F> rig;
    rig.prepare (48000.0, 1, 0.0);

    const auto input = enginerig::noise (2, 200, 0.5);
    juce::AudioBuffer<double> wet (2, 200), dryBuffer (2, 200);

    for (int c = 0; c < 2; ++c)
    {
        wet.copyFrom (c, 0, input[(size_t) c].data(), 200);
        dryBuffer.copyFrom (c, 0, input[(size_t) c].data(), 200);
    }

    rig.kernel->processBuffer (wet);
    {
        testsupport::ScopedAllocationCount allocations;
        rig.dry->process (dryBuffer, *rig.kernel);
        EXPECT_EQ (allocations.count(), 0u);
    }

    for (int i = 0; i < 200; ++i)
        EXPECT_EQ (dryBuffer.getSample (1, i), input[1][(size_t) i]);

    EXPECT_GT (testsupport::peak (dryBuffer.getReadPointer (0), 200), 0.0);
}
} // namespace
