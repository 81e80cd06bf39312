/*
 * Tests the two oversampling chains, Architecture16 and Architecture4, and the engine that selects
 * between them. The typed tests run every check on both chains: settings are sanitised wherever
 * they enter (setTargets, restart, prepare), prepare clamps the rate and channel count and sizes
 * the mix, output and bypass ramps, and the latency stays at seven samples. The fixed-design tests
 * read the alignment allpass and wet shelf coefficients, along with the clamping in configureLab
 * and setNoiseMode and what reset keeps. The engine tests check that the mode picks a chain, that
 * only that chain is configured and processed, and that unusable rates throw without moving the
 * selector.
 */
#include "engine/Engine.h"
#include "tests/engine/EngineRig.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>

namespace
{
using staticgui::Architecture16;
using staticgui::Architecture4;
using staticgui::Engine;

// These feed the sanitising rows, where each non-finite field must take its neutral value.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// Empty fixture: TYPED_TEST_SUITE runs each ArchitectureTest once per type in Architectures.
template <typename T>
class ArchitectureTest : public ::testing::Test
{
};

using Architectures = ::testing::Types<Architecture16, Architecture4>;
TYPED_TEST_SUITE (ArchitectureTest, Architectures);

// Every field is made safe where it enters: non-finite values take their neutral value (an
// infinite drive is 0 dB, not the maximum), then the range is enforced.
TYPED_TEST (ArchitectureTest, SanitisesSettingsWhereTheyEnter)
{
    // The settings fed in, then the expected drive, tilt, mix, output and bypass; bypass is
    // compared as a double, so true is expected as 1.0.
    struct Row
    {
        frozen::Settings in;
        double drive, tilt, mix, output, bypass;
    };

    // Settings fields go in the order drive, tilt, mix, output, bypass. Row one passes unchanged.
    // Rows two and three map non-finite values to drive 0, tilt 0, mix 1 and output 0. Rows four
    // and five clamp to drive [-12, 20], tilt [-4.5, 4.5], mix [0, 1] and output [-96, 12].
    const Row rows[] = {
        { { 5.0, 1.0, 0.3, -6.0, false }, 5.0, 1.0, 0.3, -6.0, 0.0 },
        { { inf, nan, nan, nan, true }, 0.0, 0.0, 1.0, 0.0, 1.0 },
        { { -inf, inf, -inf, inf, false }, 0.0, 0.0, 1.0, 0.0, 0.0 },
        { { 30.0, 9.0, 1.5, 20.0, false }, 20.0, 4.5, 1.0, 12.0, 0.0 },
        { { -20.0, -9.0, -0.2, -200.0, true }, -12.0, -4.5, 0.0, -96.0, 1.0 },
    };

    auto a = std::make_unique<TypeParam>();
    a->prepare (48000.0, 2, {});

    for (const auto& row : rows)
    {
        // setTargets moves only the ramp targets; restart below also jumps the current values, and
        // prepare (at another rate and channel count) is checked as a third entry path.
        a->setTargets (row.in);
        EXPECT_EQ (a->kernel.driveRamp.target, row.drive);
        EXPECT_EQ (a->kernel.tiltRamp.target, row.tilt);
        EXPECT_EQ (a->mixRamp.target, row.mix);
        EXPECT_EQ (a->outputRamp.target, row.output);
        EXPECT_EQ (a->bypassRamp.target, row.bypass);

        a->restart (row.in);
        EXPECT_EQ (a->kernel.driveRamp.current, row.drive);
        EXPECT_EQ (a->mixRamp.current, row.mix);
        EXPECT_EQ (a->outputRamp.current, row.output);
        EXPECT_EQ (a->bypassRamp.current, row.bypass);
        EXPECT_EQ (a->outputDb, row.output);
        // outputGain is the linear form of outputDb, e.g. -6 dB gives about 0.501; it is compared
        // as a ratio to within 1e-14 rather than for equality.
        EXPECT_NEAR (a->outputGain / std::pow (10.0, row.output / 20.0), 1.0, 1e-14);

        a->prepare (44100.0, 1, row.in);
        EXPECT_EQ (a->kernel.tiltRamp.current, row.tilt);
        EXPECT_EQ (a->mixRamp.current, row.mix);
        EXPECT_EQ (a->outputDb, row.output);
    }
}

TYPED_TEST (ArchitectureTest, PrepareSanitisesRateAndChannelsAndSetsRampLengths)
{
    struct Row
    {
        double rate;
        int channels;
        double expectedRate;
        int expectedChannels, mixLength, outputLength, bypassLength;
    };

    // A zero, negative or NaN rate falls back to 44100, and the channel count is clamped to [1,
    // 2]. The ramps last 50, 20 and 10 ms, so 44100 Hz gives 2205, 882 and 441 samples. At 5e10
    // Hz, 50 ms would be 2.5e9 samples, which is capped at 1e9.
    const Row rows[] = {
        { 44100.0, 2, 44100.0, 2, 2205, 882, 441 },
        { 48000.0, 1, 48000.0, 1, 2400, 960, 480 },
        { 0.0, 0, 44100.0, 1, 2205, 882, 441 },
        { -48000.0, -2, 44100.0, 1, 2205, 882, 441 },
        { nan, 3, 44100.0, 2, 2205, 882, 441 },
        { 96000.0, 8, 96000.0, 2, 4800, 1920, 960 },
        // Absurd but usable: 50 ms would not fit an int, so ramp lengths stop at 10^9 samples.
        { 5.0e10, 2, 5.0e10, 2, 1000000000, 1000000000, 500000000 },
    };

    for (const auto& row : rows)
    {
        auto a = std::make_unique<TypeParam>();
        a->prepare (row.rate, row.channels, {});
        EXPECT_EQ (a->sampleRate, row.expectedRate);
        EXPECT_EQ (a->channelCount, row.expectedChannels);
        EXPECT_EQ (a->kernel.channelCount, row.expectedChannels);
        // The kernel and the dry reference must carry the same clamped channel count as their
        // architecture.
        EXPECT_EQ (a->dryReference.channelCount, row.expectedChannels);
        EXPECT_EQ (a->mixRamp.length, row.mixLength);
        EXPECT_EQ (a->outputRamp.length, row.outputLength);
        EXPECT_EQ (a->bypassRamp.length, row.bypassLength);
    }
}

TYPED_TEST (ArchitectureTest, LatencyIsSevenSamplesAtEveryRate)
{
    auto a = std::make_unique<TypeParam>();
    // Before prepare the reported latency is already 7, while the resampler latency is still 0.
    EXPECT_EQ (a->latencySamples(), 7);
    EXPECT_EQ (a->resamplerLatency(), 0.0);

    for (const double rate : { 44100.0, 48000.0, 88200.0, 96000.0, 192000.0 })
    {
        a->prepare (rate, 2, {});
        EXPECT_EQ (a->latencySamples(), 7);
        EXPECT_EQ (a->naturalLatencySamples(), 7);
        EXPECT_EQ (a->resamplerLatency(), 6.0);
        // The budget adds up to 7: a resampler latency of 6, plus padding, plus half a sample at
        // the oversampled rate (1/(2F)). That gives padding 1 - 1/32 = 0.96875 at 16x and 1 - 1/8
        // = 0.875 at 4x.
        EXPECT_DOUBLE_EQ (a->resamplerLatency() + a->fractionalPadding() + 1.0 / (2.0 * TypeParam::factor), 7.0);
    }
}

// The check values of the output stage's fixed designs.
TEST (Architecture, AlignmentAndWetShelfDesigns)
{
    auto a = std::make_unique<Architecture16>();
    a->prepare (44100.0, 2, {});
    // The alignment coefficient depends on the rate: at 48000 Hz every stage shares one value and
    // prepare zeroes each state.
    EXPECT_NEAR (a->alignment[3].coefficient, 0.9982917496, 1e-10);

    a->prepare (48000.0, 2, {});

    for (const auto& allpass : a->alignment)
    {
        EXPECT_NEAR (allpass.coefficient, 0.9984304361, 1e-10);
        EXPECT_EQ (allpass.state, 0.0);
    }

    EXPECT_NEAR (a->wetShelf.b0, 1.059322565, 1e-9);
    EXPECT_NEAR (a->wetShelf.b1, -0.8374487153, 1e-9);
    EXPECT_NEAR (a->wetShelf.a1, -0.7737985202, 1e-9);
    // The shelf is first order, so its second-order terms stay zero.
    EXPECT_EQ (a->wetShelf.b2, 0.0);
    EXPECT_EQ (a->wetShelf.a2, 0.0);

    a->configureLab (4, 1, false);
    // configureLab swaps the default shelf for a different design.
    EXPECT_NEAR (a->wetShelf.b0, 1.029238728, 1e-9);
    EXPECT_NEAR (a->wetShelf.b1, -0.8094640349, 1e-9);
    EXPECT_NEAR (a->wetShelf.a1, -0.7780931710, 1e-9);

    // A later prepare goes back to the default shelf until the caller configures again.
    a->prepare (48000.0, 2, {});
    // prepare restores the default shelf but keeps the configured character.
    EXPECT_NEAR (a->wetShelf.b0, 1.059322565, 1e-9);
    EXPECT_EQ (a->character, 4);
}

TEST (Architecture, ConfigureLabClampsTheVoicingAndSetsTheNoise)
{
    struct Row
    {
        int character, noiseMode;
        bool wetEq;
        int expectedCharacter;
        double expectedNoise;
    };

    // The character clamps to [0, 4], and noise mode 1 maps to 1.0, mode 2 to 100.0 and any other
    // mode to 0.0. wetEq passes through unchanged.
    const Row rows[] = {
        { 9, 1, true, 4, 1.0 }, { -1, 3, false, 0, 0.0 }, { 2, 2, false, 2, 100.0 }, { 3, 0, true, 3, 0.0 },
    };

    auto a = std::make_unique<Architecture4>();
    a->prepare (48000.0, 2, {});

    for (const auto& row : rows)
    {
        a->configureLab (row.character, row.noiseMode, row.wetEq);
        EXPECT_EQ (a->character, row.expectedCharacter);
        EXPECT_EQ (a->kernel.character, row.expectedCharacter);
        EXPECT_EQ (a->wetEq, row.wetEq);
        EXPECT_EQ (a->kernel.noiseScale, row.expectedNoise);
    }

    // setNoiseMode on its own uses the same mapping, so the out-of-range modes 7 and -1 give
    // silence.
    for (const auto& [mode, scale] : { std::pair { 1, 1.0 }, { 2, 100.0 }, { 0, 0.0 }, { 7, 0.0 }, { -1, 0.0 } })
    {
        a->setNoiseMode (mode);
        EXPECT_EQ (a->kernel.noiseScale, scale);
    }
}

// reset clears the signal state only: ramps keep their positions (and a running ramp keeps
// running), so the block after a reset is mixed as the block before it.
TEST (Architecture, ResetKeepsRampsAndClearsState)
{
    auto a = std::make_unique<Architecture16>();
    a->prepare (48000.0, 2, enginerig::settings (0.0, 1.0));
    a->configureLab (4, 1, false);
    // The mix ramp lasts 2400 samples at 48 kHz, so it is still running after the 300-sample
    // block; this lets the test see that reset keeps it.
    a->setTargets (enginerig::settings (6.0, 0.25, -3.0, true));

    juce::AudioBuffer<double> buffer (2, 300);
    const auto input = enginerig::noise (2, 300, 0.5);
    for (int c = 0; c < 2; ++c)
        buffer.copyFrom (c, 0, input[(size_t) c].data(), 300);
    a->process (buffer);

    // Copies of the ramps and gain are taken before reset, for comparison after it.
    const auto mix = a->mixRamp, output = a->outputRamp, bypass = a->bypassRamp;
    const double gain = a->outputGain;
    a->reset();

    EXPECT_EQ (a->mixRamp.current, mix.current);
    EXPECT_EQ (a->mixRamp.remaining, mix.remaining);
    EXPECT_EQ (a->outputRamp.current, output.current);
    EXPECT_EQ (a->bypassRamp.current, bypass.current);
    EXPECT_EQ (a->outputGain, gain);
    EXPECT_EQ (a->character, 4);

    for (const auto& allpass : a->alignment)
        EXPECT_EQ (allpass.state, 0.0);

    EXPECT_EQ (a->wetShelfState[0], 0.0);
    // Both fades sit at 1.0, so the block after reset is not faded in.
    EXPECT_EQ (a->kernel.fade, 1.0);
    EXPECT_EQ (a->dryReference.fade, 1.0);
    EXPECT_EQ (a->dryReference.channels[0].allpassState, 0.0);

    // Repeating the targets leaves the running ramps alone.
    a->setTargets (enginerig::settings (6.0, 0.25, -3.0, true));
    // Repeating the same targets must not restart the ramp, so remaining keeps its value.
    EXPECT_EQ (a->mixRamp.remaining, mix.remaining);
}

TEST (Engine, PrepareSelectsByModeAndSwitchingRestartsTheOtherChain)
{
    // A mode of 0 or below selects chain 0; a mode of 1 or above selects chain 1.
    for (const auto& [mode, selected] : { std::pair { -3, 0 }, { 0, 0 }, { 1, 1 }, { 5, 1 } })
    {
        auto engine = std::make_unique<Engine>();
        engine->prepare (48000.0, 2, {}, mode);
        EXPECT_EQ (engine->selector, selected);
    }

    auto engine = std::make_unique<Engine>();
    const auto s = enginerig::settings (3.0, 0.4, -2.0);
    engine->prepare (48000.0, 2, s, 0);
    engine->configureLab (4, 1, false);

    // Only the selected chain is configured.
    auto& great = std::get<0> (engine->architectures);
    auto& good = std::get<1> (engine->architectures);
    // configureLab reached only chain 0, so chain 1 keeps its prepared defaults, character 0 and
    // wetEq true.
    EXPECT_EQ (great.character, 4);
    EXPECT_EQ (good.character, 0);
    EXPECT_TRUE (good.wetEq);

    const auto t = enginerig::settings (-5.0, 0.9, 4.0, true);
    // Switching restarts the newly selected chain at t: its ramp currents jump straight to the
    // sanitised values.
    engine->selectPreparedMode (1, t);
    EXPECT_EQ (engine->selector, 1);
    EXPECT_EQ (good.mixRamp.current, 0.9);
    EXPECT_EQ (good.bypassRamp.current, 1.0);
    EXPECT_EQ (good.kernel.driveRamp.current, -5.0);
    EXPECT_EQ (good.character, 0); // until the caller configures it
    EXPECT_TRUE (good.wetEq);

    engine->setNoiseMode (2);
    // The noise mode reaches only the selected chain; chain 0 keeps the 1.0 it got from
    // configureLab (4, 1, false).
    EXPECT_EQ (good.kernel.noiseScale, 100.0);
    EXPECT_EQ (great.kernel.noiseScale, 1.0);

    // Processing runs on the selected chain only.
    juce::AudioBuffer<double> buffer (2, 64);
    buffer.clear();
    // A single impulse makes the selected chain's dry allpass state non-zero, while the other
    // chain's state stays zero.
    buffer.setSample (0, 0, 0.5);
    engine->process (buffer);
    EXPECT_NE (good.dryReference.channels[0].allpassState, 0.0);
    EXPECT_EQ (great.dryReference.channels[0].allpassState, 0.0);

    EXPECT_EQ (engine->latencySamples(), 7);
    EXPECT_EQ (engine->naturalLatencySamples(), 7);
    // The padding follows the selected chain: 0.875 for 4x, then 0.96875 after switching to 16x.
    EXPECT_DOUBLE_EQ (engine->fractionalPadding(), 0.875);
    engine->selectPreparedMode (0, t);
    EXPECT_DOUBLE_EQ (engine->fractionalPadding(), 0.96875);
    EXPECT_EQ (engine->resamplerLatency(), 6.0);
}

TEST (Engine, ProcessBeforePrepareLeavesTheBufferUnchanged)
{
    auto engine = std::make_unique<Engine>();
    juce::AudioBuffer<float> f (2, 100);
    juce::AudioBuffer<double> d (2, 100);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 100; ++i)
        {
            f.setSample (c, i, (float) (i + c));
            d.setSample (c, i, i - c);
        }

    // setTargets and reset before prepare must not make process touch either precision's buffer.
    engine->setTargets (enginerig::settings (10.0, 0.5));
    engine->reset();
    engine->process (f);
    engine->process (d);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 100; ++i)
        {
            EXPECT_EQ (f.getSample (c, i), (float) (i + c));
            EXPECT_EQ (d.getSample (c, i), i - c);
        }
}

// Host rates so low that the Warm Tape designer refuses the oversampled rate fail in prepare:
// at 100 Hz already the 16x chain (1600 Hz), at 400 Hz only the 4x chain. The selector stays.
TEST (Engine, PrepareAtUnusableRatesThrowsAndKeepsTheSelector)
{
    auto engine = std::make_unique<Engine>();
    // Mode 1 makes the selector 1, so the test can see the failing prepares leave it there.
    engine->prepare (48000.0, 2, {}, 1);

    for (const double rate : { 100.0, 400.0 })
    {
        try
        {
            // At 100 Hz the 16x chain's 1600 Hz rate is refused. At 400 Hz the 16x chain (6400 Hz)
            // passes and the 4x chain's 1600 Hz is refused.
            engine->prepare (rate, 2, {}, 0);
            FAIL() << "no exception at " << rate << " Hz";
        }
        catch (const std::invalid_argument& e)
        {
            EXPECT_EQ (std::string (e.what()), "Invalid Warm Tape processing rate");
        }

        EXPECT_EQ (engine->selector, 1);
    }

    // The 16x chain keeps the 400 Hz from the failed prepare, since it had already been prepared
    // when the 4x chain threw.
    EXPECT_EQ (std::get<0> (engine->architectures).sampleRate, 400.0); // the 16x chain got through
    // A usable rate prepares both chains, and mode 0 selects chain 0.
    EXPECT_NO_THROW (engine->prepare (44100.0, 2, {}, 0));
    EXPECT_EQ (engine->selector, 0);
}
} // namespace
