#include "engine/Engine.h"
#include "harness/SignalAnalysis.h"
#include "tests/engine/EngineRig.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <random>
#include <vector>

namespace
{
using enginerig::Signal;
using staticgui::Engine;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

double maxDifference (const Signal& a, const Signal& b, size_t from = 0, size_t to = std::numeric_limits<size_t>::max())
{
    double d = 0.0;

    for (size_t c = 0; c < a.size(); ++c)
        for (size_t i = from; i < std::min ({ to, a[c].size(), b[c].size() }); ++i)
            d = std::max (d, std::abs (a[c][i] - b[c][i]));

    return d;
}

Signal firstTwoChannels (const Signal& s)
{
    return { s[0], s[1] };
}

Signal slice (const Signal& s, size_t from, size_t to)
{
    Signal out;
    for (const auto& c : s)
        out.emplace_back (c.begin() + (long) from, c.begin() + (long) to);
    return out;
}

class BlockProcessing : public ::testing::TestWithParam<int> // quality mode: 0 = 16x, 1 = 4x
{
};

INSTANTIATE_TEST_SUITE_P (BothQualities, BlockProcessing, ::testing::Values (0, 1));

TEST_P (BlockProcessing, EmptyBuffersAndExtraChannelsAreLeftAlone)
{
    auto engine = enginerig::activatedEngine (48000.0, 1, enginerig::settings (10.0, 1.0), GetParam());

    juce::AudioBuffer<double> noChannels (0, 64), noSamples (2, 0);
    engine->process (noChannels);
    engine->process (noSamples);

    // Prepared for one channel: a stereo buffer's second channel keeps its input.
    const auto input = enginerig::noise (2, 700, 0.5);
    const auto out = enginerig::run (*engine, input, enginerig::fixedBlocks (700));
    EXPECT_EQ (out[1], input[1]);
    EXPECT_GT (testsupport::rms (out[0].data(), 700), 0.1);
}

// At mix 0 the output is the dry reference exactly, whatever the drive and the output level, and
// the dry reference is the resampler round trip delayed to 7 samples (independent model, flat
// tilt); with a tilt it equals the bypassed output, which is the dry reference by definition.
TEST_P (BlockProcessing, MixZeroReturnsTheDryReferenceAtEveryRate)
{
    for (const double rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        SCOPED_TRACE (rate);
        const auto input = enginerig::noise (2, 3000, 0.7);

        for (const double output : { -96.0, 0.0, 12.0 })
        {
            auto engine = enginerig::activatedEngine (rate, 2, enginerig::settings (20.0, 0.0, output), GetParam());
            const auto out = enginerig::run (*engine, input, enginerig::fixedBlocks (512));

            for (size_t c = 0; c < 2; ++c)
            {
                const auto model = GetParam() == 0 ? enginerig::modelDryPath<16> (input[c]) : enginerig::modelDryPath<4> (input[c]);
                EXPECT_LT (enginerig::maxAbsDifference (out[c], model), 1e-12);
            }
        }

        auto mixZero = enginerig::activatedEngine (rate, 2, enginerig::settings (5.0, 0.0, 6.0, false, 3.0), GetParam());
        auto bypassed = enginerig::activatedEngine (rate, 2, enginerig::settings (5.0, 1.0, 6.0, true, 3.0), GetParam());
        EXPECT_EQ (enginerig::run (*mixZero, input, enginerig::fixedBlocks (333)),
                   enginerig::run (*bypassed, input, enginerig::fixedBlocks (333)));
    }
}

// Bypass crossfades linearly over 10 ms (480 samples at 48 kHz) to that same dry reference and
// lands on it exactly; releasing it fades back to the processed signal, which it then equals
// exactly again, since the wet path kept running during the bypass.
TEST_P (BlockProcessing, BypassCrossfadesToTheDryReferenceAndBack)
{
    const int mode = GetParam();
    const auto processing = enginerig::settings (12.0, 1.0, -2.0, false, 1.5);
    auto bypassing = processing;
    bypassing.bypass = true;

    auto toggled = enginerig::activatedEngine (48000.0, 2, processing, mode);
    auto wet = enginerig::activatedEngine (48000.0, 2, processing, mode);
    auto dry = enginerig::activatedEngine (48000.0, 2, enginerig::settings (12.0, 0.0, -2.0, false, 1.5), mode);

    const auto input = enginerig::noise (2, 4096, 0.5);
    const auto out = enginerig::run (*toggled, input, enginerig::fixedBlocks (128), [&] (int start) {
        toggled->setTargets (start >= 1024 && start < 2560 ? bypassing : processing);
    });
    const auto processed = enginerig::run (*wet, input, enginerig::fixedBlocks (128));
    const auto reference = enginerig::run (*dry, input, enginerig::fixedBlocks (128));

    EXPECT_EQ (maxDifference (out, processed, 0, 1024), 0.0);
    EXPECT_GT (maxDifference (processed, reference, 1024, 1504), 0.1);

    for (size_t c = 0; c < 2; ++c)
        for (size_t k = 0; k < 480; ++k)
        {
            const double b = (double) (k + 1) / 480.0;
            EXPECT_NEAR (out[c][1024 + k], (1.0 - b) * processed[c][1024 + k] + b * reference[c][1024 + k], 1e-12);

            const double back = 1.0 - b;
            EXPECT_NEAR (out[c][2560 + k], (1.0 - back) * processed[c][2560 + k] + back * reference[c][2560 + k], 1e-12);
        }

    EXPECT_EQ (maxDifference (out, reference, 1504, 2560), 0.0);
    EXPECT_EQ (maxDifference (out, processed, 3040), 0.0);
}

// A mix change from 1 to 0 glides over 50 ms (2400 samples at 48 kHz) and then returns the dry
// reference exactly; until the last sample of the glide the wet path is still in the output.
TEST_P (BlockProcessing, MixGlideToZeroEndsOnTheDryReference)
{
    const int mode = GetParam();
    auto gliding = enginerig::activatedEngine (48000.0, 2, enginerig::settings (6.0, 1.0), mode);
    auto dry = enginerig::activatedEngine (48000.0, 2, enginerig::settings (6.0, 0.0), mode);
    const auto input = enginerig::noise (2, 4096, 0.5, 8);

    const auto out = enginerig::run (*gliding, input, enginerig::fixedBlocks (256), [&] (int start) {
        gliding->setTargets (enginerig::settings (6.0, start >= 1024 ? 0.0 : 1.0));
    });
    const auto reference = enginerig::run (*dry, input, enginerig::fixedBlocks (256));

    EXPECT_NE (out[0][1024 + 2398], reference[0][1024 + 2398]);
    EXPECT_EQ (maxDifference (out, reference, 1024 + 2399), 0.0);
}

// At mix 1 the output stage is linear in the kernel's output, so it can be rebuilt from its
// parts: a standalone kernel configured like the engine's, then the wet shelf (characters 3 and
// 4; character 4's own design), the wet EQ (only when switched on), the output gain, the 12 Hz
// alignment allpass (characters 2 to 4) and the mix high-pass.
TEST_P (BlockProcessing, OutputStageFollowsTheVoicing)
{
    const int mode = GetParam();
    constexpr double rate = 44100.0;
    const auto s = enginerig::settings (4.0, 1.0, -5.0, false, 1.0);
    const auto input = enginerig::noise (2, 2000, 0.5, 21);

    for (const int character : { 0, 1, 2, 3, 4 })
        for (const bool wetEq : { false, true })
        {
            SCOPED_TRACE (testing::Message() << "character " << character << ", wet EQ " << wetEq);
            auto engine = enginerig::activatedEngine (rate, 2, s, mode);
            engine->configureLab (character, 0, wetEq);
            engine->selectPreparedMode (mode, s);
            const auto out = enginerig::run (*engine, input, enginerig::fixedBlocks (500));

            // The kernel alone, prepared, configured and restarted as the engine's was.
            juce::AudioBuffer<double> wet (2, 2000);
            for (int c = 0; c < 2; ++c)
                wet.copyFrom (c, 0, input[(size_t) c].data(), 2000);

            const auto kernelOutput = [&] (auto kernel) {
                kernel->prepare (rate, 2, { 4.0, 1.0 });
                kernel->configureLab (character, 0);
                kernel->restart ({ 4.0, 1.0 });
                kernel->processBuffer (wet);
            };

            if (mode == 0)
                kernelOutput (std::make_unique<quality::Kernel16>());
            else
                kernelOutput (std::make_unique<quality::Kernel4>());

            const auto shelf = staticgui::Architecture16::designWetShelf (rate, character == 4);
            const double k = std::tan (12.0 * juce::MathConstants<double>::pi / rate);
            const double a = (1.0 - k) / (1.0 + k);
            const double gain = std::pow (10.0, -5.0 / 20.0);
            auto filters = std::make_unique<frozen::OutputFilters>();
            filters->prepare (rate, 1.0);
            double shelfState[2] {}, allpassState[2] {};
            double worst = 0.0;

            for (int i = 0; i < 2000; ++i)
            {
                filters->advance (1.0);

                for (int c = 0; c < 2; ++c)
                {
                    double w = wet.getSample (c, i);

                    if (character >= 3)
                    {
                        const double y = shelf.b0 * w + shelfState[c];
                        shelfState[c] = shelf.b1 * w - shelf.a1 * y;
                        w = y;
                    }

                    const double equalised = filters->processWet (w, c);
                    w = (wetEq ? equalised : w) * gain;

                    if (character >= 2)
                    {
                        const double y = a * w + allpassState[c];
                        allpassState[c] = a * y - w;
                        w = y;
                    }

                    worst = std::max (worst, std::abs (filters->processBlend (w, 1.0, c) - out[(size_t) c][(size_t) i]));
                }
            }

            EXPECT_LT (worst, 1e-12); // the engine blends m + (yw - m), which rounds
        }
}

// The output level scales the wet path alone: at mix 0 and on bypass it changes nothing, at
// mix 1 it scales the output (to the rounding the 15 Hz high-pass accumulates), and at a partial mix the output is affine in the gain with
// the same dry part for every level.
TEST_P (BlockProcessing, OutputGainActsOnTheWetPathOnly)
{
    const int mode = GetParam();
    const auto input = enginerig::noise (2, 2048, 0.5);
    const double levels[] = { 0.0, -6.0, 9.0 };

    const auto render = [&] (double mix, double output, bool bypass) {
        auto engine = enginerig::activatedEngine (48000.0, 2, enginerig::settings (8.0, mix, output, bypass), mode);
        return enginerig::run (*engine, input, enginerig::fixedBlocks (256));
    };

    const auto dry0 = render (0.0, levels[0], false);
    const auto bypass0 = render (0.4, levels[0], true);

    Signal full[3], half[3];

    for (int l = 0; l < 3; ++l)
    {
        EXPECT_EQ (render (0.0, levels[l], false), dry0);
        EXPECT_EQ (render (0.4, levels[l], true), bypass0);
        full[l] = render (1.0, levels[l], false);
        half[l] = render (0.5, levels[l], false);
    }

    const double g[] = { 1.0, std::pow (10.0, -6.0 / 20.0), std::pow (10.0, 9.0 / 20.0) };

    for (size_t c = 0; c < 2; ++c)
        for (size_t i = 0; i < 2048; ++i)
        {
            EXPECT_NEAR (full[1][c][i], g[1] * full[0][c][i], 1e-11);
            EXPECT_NEAR (full[2][c][i], g[2] * full[0][c][i], 1e-11);

            // Dry part from levels 0 and 1, and from levels 0 and 2.
            const double dryA = (g[1] * half[0][c][i] - g[0] * half[1][c][i]) / (g[1] - g[0]);
            const double dryB = (g[2] * half[0][c][i] - g[0] * half[2][c][i]) / (g[2] - g[0]);
            EXPECT_NEAR (dryA, dryB, 1e-11);
        }
}

// One block of 4096 against blocks of random sizes 1 to 4096, with the processor's habit of
// calling setTargets before every block (same values: running ramps must not restart). Every
// state advances per sample and the kernel's frames carry the same values whichever way a chunk
// computes them, so the only thing that depends on where chunks start is the framework's
// resamplers flushing state values below 1e-8 to zero at the end of each call: an error of at
// most 1e-8 per flush that the stages' allpasses smear out. The bound below leaves room for that
// and nothing else (a restarted ramp or a misplaced frame costs orders of magnitude more).
TEST_P (BlockProcessing, OutputDoesNotDependOnTheBlockSizes)
{
    const int mode = GetParam();
    const auto start = enginerig::settings (0.0, 1.0);
    const auto moving = enginerig::settings (15.0, 0.7, -3.0, false, 2.5);
    const auto input = enginerig::noise (2, 4096, 0.5, 77);

    auto one = enginerig::activatedEngine (48000.0, 2, start, mode);
    const auto reference = enginerig::run (*one, input, enginerig::fixedBlocks (4096), [&] (int) { one->setTargets (moving); });

    for (const unsigned seed : { 1u, 2u, 3u })
    {
        std::mt19937 generator (seed);
        std::uniform_int_distribution<int> sizes (1, 4096);
        std::vector<int> used;
        auto many = enginerig::activatedEngine (48000.0, 2, start, mode);
        const auto out = enginerig::run (*many, input, [&] { used.push_back (sizes (generator)); return used.back(); },
                                         [&] (int) { many->setTargets (moving); });

        // Small blocks too, so that chunks of every length and alignment occur.
        std::uniform_int_distribution<int> small (1, 300);
        auto tiny = enginerig::activatedEngine (48000.0, 2, start, mode);
        const auto outTiny = enginerig::run (*tiny, input, [&] { return small (generator); },
                                             [&] (int) { tiny->setTargets (moving); });

        const double difference = std::max (maxDifference (out, reference), maxDifference (outTiny, reference));
        std::printf ("[block sizes %s seed %u] %zu random blocks, largest difference %.3g\n",
                     mode == 0 ? "16x" : "4x", seed, used.size(), difference);
        EXPECT_LT (difference, 1e-7);
    }
}

// The float path converts the input to double, runs the same code and rounds once at the end:
// its output is exactly the double path's output rounded to float.
TEST_P (BlockProcessing, SingleAndDoublePrecisionAgree)
{
    const int mode = GetParam();
    auto input = enginerig::noise (2, 3000, 0.9, 5);

    for (auto& c : input)
        for (auto& v : c)
            v = (double) (float) v;

    auto single = enginerig::activatedEngine (44100.0, 2, enginerig::settings (20.0, 0.6, 3.0, false, -2.0), mode);
    auto dbl = enginerig::activatedEngine (44100.0, 2, enginerig::settings (20.0, 0.6, 3.0, false, -2.0), mode);
    const auto setTargets = [] (Engine& e, int start) { e.setTargets (enginerig::settings (start < 1000 ? 20.0 : 0.0, 0.6, 3.0)); };
    const auto outFloat = enginerig::run<float> (*single, input, enginerig::fixedBlocks (500), [&] (int s) { setTargets (*single, s); });
    const auto outDouble = enginerig::run<double> (*dbl, input, enginerig::fixedBlocks (500), [&] (int s) { setTargets (*dbl, s); });

    for (size_t c = 0; c < 2; ++c)
        for (size_t i = 0; i < 3000; ++i)
            ASSERT_EQ ((float) outFloat[c][i], (float) outDouble[c][i]) << c << ", " << i;
}

// The processor's quality switch (select, configure, select) in the middle of a stream allocates
// nothing, keeps the latency at 7 and is a clean restart: from the switch on, the output is what
// a freshly activated engine of the new quality gives for the rest of the input.
TEST_P (BlockProcessing, QualitySwitchMidStreamIsAnAllocationFreeRestart)
{
    const int from = GetParam();
    const int to = 1 - from;
    const auto s = enginerig::settings (10.0, 0.8, -1.0, false, 1.0);
    const auto input = enginerig::noise (2, 4096, 0.5, 11);

    auto engine = enginerig::activatedEngine (48000.0, 2, s, from);
    auto fresh = enginerig::activatedEngine (48000.0, 2, s, to);
    std::size_t allocations = 0;
    const auto out = enginerig::run (*engine, input, enginerig::fixedBlocks (512), [&] (int start) {
        testsupport::ScopedAllocationCount count;

        if (start == 2048)
        {
            engine->selectPreparedMode (to, s);
            engine->configureLab (4, 1, false);
            engine->selectPreparedMode (to, s);
        }

        engine->setTargets (s);
        allocations += count.count();
    });

    EXPECT_EQ (allocations, 0u);
    EXPECT_EQ (engine->selector, to);
    EXPECT_EQ (engine->latencySamples(), 7);
    EXPECT_EQ (engine->naturalLatencySamples(), 7);

    const auto after = enginerig::run (*fresh, slice (input, 2048, 4096), enginerig::fixedBlocks (512));
    EXPECT_EQ (slice (out, 2048, 4096), after);
    EXPECT_TRUE (testsupport::allFinite (out[0].data(), 4096));
}

// A non-finite sample anywhere silences exactly its chunk of 256 on every channel of the buffer
// (also channels the engine does not process), the chunks before it are untouched, and the
// engine restarts: the dry path at once at full level, the wet path fading in over 5 ms.
TEST_P (BlockProcessing, NonFiniteInputSilencesItsChunkAndTheEngineRecovers)
{
    const int mode = GetParam();

    struct Row
    {
        double value;
        int channel, sample;
    };

    // A block of 1000 is chunked 256, 256, 256, 232.
    const Row rows[] = { { nan, 0, 300 }, { inf, 1, 256 }, { -inf, 0, 511 }, { nan, 1, 999 } };

    for (const double mix : { 1.0, 0.0 })
        for (const auto& row : rows)
        {
            SCOPED_TRACE (testing::Message() << "mix " << mix << ", sample " << row.sample);
            const auto s = enginerig::settings (10.0, mix, 0.0, false, 2.0);
            auto input = enginerig::noise (3, 2024, 0.5, 3);
            const auto clean = input;
            input[(size_t) row.channel][(size_t) row.sample] = row.value;

            const int chunkStart = row.sample / 256 * 256;
            const int chunkEnd = std::min (chunkStart + 256, 1000);

            auto engine = enginerig::activatedEngine (48000.0, 2, s, mode);
            auto reference = enginerig::activatedEngine (48000.0, 2, s, mode);
            std::vector<int> blocks { 1000, 1024 };
            const auto out = enginerig::run (*engine, input, [&, b = 0]() mutable { return blocks[(size_t) b++]; });
            const auto expected = enginerig::run (*reference, clean, enginerig::fixedBlocks (1000));
            ASSERT_GT (chunkStart, 0);

            for (size_t c = 0; c < 3; ++c)
            {
                EXPECT_EQ (testsupport::peak (out[c].data() + chunkStart, chunkEnd - chunkStart), 0.0);
                EXPECT_TRUE (testsupport::allFinite (out[c].data(), 2024));
            }

            EXPECT_EQ (maxDifference (out, expected, 0, (size_t) chunkStart), 0.0);

            // From the end of the silent chunk on, the output is a freshly started engine's whose
            // wet path fades in from silence (kernel fade from 0): the restart is complete.
            const auto rest = slice (input, (size_t) chunkEnd, 2024);
            std::vector<int> restBlocks { 1000 - chunkEnd, 1024 };
            const auto restBlock = [&, b = 0]() mutable { return restBlocks[(size_t) b] > 0 ? restBlocks[(size_t) b++] : restBlocks[(size_t) ++b]; };

            auto restarted = enginerig::activatedEngine (48000.0, 2, s, mode);
            mode == 0 ? std::get<0> (restarted->architectures).kernel.resetState (0.0)
                      : std::get<1> (restarted->architectures).kernel.resetState (0.0);
            auto steady = enginerig::activatedEngine (48000.0, 2, s, mode);

            const auto after = slice (firstTwoChannels (out), (size_t) chunkEnd, 2024);
            EXPECT_EQ (after, enginerig::run (*restarted, firstTwoChannels (rest), restBlock));

            const auto unfaded = enginerig::run (*steady, firstTwoChannels (rest), enginerig::fixedBlocks (4096));

            if (mix == 0.0)
            {
                EXPECT_EQ (after, unfaded); // the dry path is back at full level at once
            }
            else
            {
                EXPECT_LT (testsupport::rms (after[0].data(), 40), 0.25 * testsupport::rms (unfaded[0].data(), 40));
                EXPECT_EQ (std::get<0> (engine->architectures).kernel.fade * std::get<1> (engine->architectures).kernel.fade, 1.0);
            }
        }
}

// The float instance also counts outputs beyond the float range as faults; the double instance
// carries them. A full-scale double square on bypass overshoots in the resamplers.
TEST_P (BlockProcessing, FloatOverflowIsAFaultOnlyInTheFloatPath)
{
    const int mode = GetParam();
    const auto s = enginerig::settings (0.0, 0.0, 0.0, true);
    Signal square (1, std::vector<double> (512));

    for (size_t i = 0; i < 512; ++i)
        square[0][i] = (i / 32) % 2 == 0 ? 3.4e38 : -3.4e38;

    auto f = enginerig::activatedEngine (48000.0, 1, s, mode);
    auto d = enginerig::activatedEngine (48000.0, 1, s, mode);
    const auto outFloat = enginerig::run<float> (*f, square, enginerig::fixedBlocks (512));
    const auto outDouble = enginerig::run<double> (*d, square, enginerig::fixedBlocks (512));

    ASSERT_GT (testsupport::peak (outDouble[0].data(), 256), 3.4028234663852886e38);
    EXPECT_EQ (testsupport::peak (outFloat[0].data(), 256), 0.0);
    EXPECT_TRUE (testsupport::allFinite (outFloat[0].data(), 512));
}

// Nothing on the audio path allocates: process at every block size and precision, targets,
// reset and a quality switch, on both qualities.
TEST_P (BlockProcessing, AudioPathAllocatesNothing)
{
    const int mode = GetParam();
    auto engine = enginerig::activatedEngine (96000.0, 2, enginerig::settings (10.0, 0.5), mode);
    juce::AudioBuffer<float> f (2, 4096);
    juce::AudioBuffer<double> d (2, 4096);
    const auto input = enginerig::noise (2, 4096, 0.5);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 4096; ++i)
        {
            f.setSample (c, i, (float) input[(size_t) c][(size_t) i]);
            d.setSample (c, i, input[(size_t) c][(size_t) i]);
        }

    juce::AudioBuffer<float> small (2, 1);
    small.clear();

    testsupport::ScopedAllocationCount allocations;

    for (int round = 0; round < 2; ++round)
    {
        engine->setTargets (enginerig::settings (round * 20.0, 0.3, -4.0, round == 1, 4.0));
        engine->process (f);
        engine->process (d);
        engine->process (small);
        engine->reset();
        engine->selectPreparedMode (1 - mode, enginerig::settings (0.0, 1.0));
        engine->configureLab (4, 1, false);
        engine->selectPreparedMode (1 - mode, enginerig::settings (0.0, 1.0));
        engine->process (d);
        engine->process (f);
        engine->setNoiseMode (0);
        engine->selectPreparedMode (mode, enginerig::settings (5.0, 1.0));
    }

    EXPECT_EQ (allocations.count(), 0u);
}
} // namespace
