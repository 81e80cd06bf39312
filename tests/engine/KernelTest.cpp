/*
 * Exercises the kernel from outside: the values it prepares, how it replaces bad arguments, its
 * latency, the timing of its ramps, fault silencing and fade-in, deterministic noise, voicing
 * clamps, buffer shapes and allocation during processing. The helpers build stereo buffers, run
 * spans of a signal or silence through a kernel, and read channels back as vectors for exact
 * comparison. The typed suites run each case on both Kernel16 and Kernel4, and several tests
 * compare two kernels given identical call sequences.
 */
#include "engine/Kernel.h"
#include "engine/ResamplerFactory.h"
#include "engine/WarmTapeDesigners.h"
#include "harness/SignalAnalysis.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
using quality::Kernel16;
using quality::Kernel4;

constexpr double rate = 48000.0;

// The kernel is only prepared here; tests that need a voicing or a fresh ramp state call
// configureLab and restart themselves.
template <typename K>
std::unique_ptr<K> preparedKernel (double sampleRate, int channels, frozen::modelc::Settings settings)
{
    auto kernel = std::make_unique<K>();
    kernel->prepare (sampleRate, channels, settings);
    return kernel;
}

// A stereo buffer holding the same or different signals per channel.
juce::AudioBuffer<double> bufferFrom (const std::vector<double>& left, const std::vector<double>& right)
{
    // The length comes from left, so right must be at least as long.
    juce::AudioBuffer<double> buffer (2, (int) left.size());

    for (int n = 0; n < buffer.getNumSamples(); ++n)
    {
        buffer.setSample (0, n, left[(size_t) n]);
        buffer.setSample (1, n, right[(size_t) n]);
    }

    return buffer;
}

std::vector<double> channelOf (const juce::AudioBuffer<double>& buffer, int channel)
{
    const double* p = buffer.getReadPointer (channel);
    return { p, p + buffer.getNumSamples() };
}

// Processes `length` samples of `signal` starting at `start` (stereo, same signal in both).
template <typename K>
juce::AudioBuffer<double> runSpan (K& kernel, const std::vector<double>& signal, int start, int length)
{
    // The span from start to start + length must lie inside signal, and both channels receive the
    // same samples.
    std::vector<double> part (signal.begin() + start, signal.begin() + start + length);
    auto buffer = bufferFrom (part, part);
    kernel.processBuffer (buffer);
    return buffer;
}

template <typename K>
void runSilence (K& kernel, int length)
{
    juce::AudioBuffer<double> buffer (2, length);
    // Clearing guarantees that the kernel is fed exact zeros.
    buffer.clear();
    kernel.processBuffer (buffer);
}

template <typename K>
class KernelTest : public ::testing::Test
{
};

using Kernels = ::testing::Types<Kernel16, Kernel4>;
TYPED_TEST_SUITE (KernelTest, Kernels);

// --- preparation ---------------------------------------------------------------------------------

TYPED_TEST (KernelTest, PrepareAt48kGivesTheWorkedValues)
{
    constexpr int F = TypeParam::factor;
    auto k = preparedKernel<TypeParam> (rate, 2, { 0.0, 0.0 });
    // The expected equaliser set is designed at the upsampled rate, F times 48 kHz.
    const auto storedSet = abc::warmtape::design (F * rate);

    struct Row
    {
        const char* name;
        double actual;
        double expected;
    };

    const Row rows[] = {
        { "detectorDecimation", (double) k->channels[0].detectorDecimation, 2.0 },
        { "detectorRate", k->channels[0].detectorRate, 24000.0 },
        { "detectorAttack", k->channels[0].detectorAttack, 0.4345982085070782 },
        { "detectorRelease", k->channels[0].detectorRelease, 0.9998060149493868 },
        { "detectorLevel", k->channels[0].detectorLevel, -48.610832293459595 },
        { "detectorGain", k->channels[0].detectorGain, 1.0144715230463066 },
        { "slot 1 detectorRelease", k->channels[1].detectorRelease, 0.9998060149493868 },
        { "driveRamp.length", (double) k->driveRamp.length, 960.0 },
        { "tiltRamp.length", (double) k->tiltRamp.length, 1200.0 },
        { "controlInterval", (double) k->controlInterval, 48.0 },
        { "fadeStep", k->fadeStep, 0.004166666666666667 },
        { "noiseRateScale", k->channels[0].noiseRateScale, F == 16 ? 4.0 : 2.0 },
        { "slot 1 noiseRateScale", k->channels[1].noiseRateScale, F == 16 ? 4.0 : 2.0 },
        { "slot 0 noiseSeed", (double) k->channels[0].noiseSeed, 2353993635.0 },
        { "slot 1 noiseSeed", (double) k->channels[1].noiseSeed, 1588015833.0 },
        { "naturalLatency", (double) k->naturalLatency, 7.0 },
        { "fractionalDelay", k->fractionalDelay, F == 16 ? 0.96875 : 0.875 },
        { "allpass a", k->allpass.b0, F == 16 ? 0.015873015873015872 : 0.06666666666666667 },
        { "allpass a1", k->allpass.a1, F == 16 ? 0.015873015873015872 : 0.06666666666666667 },
        { "drive preGain at 0 dB", k->preGain, 3.2818443769392043 },
        { "drive postGain at 0 dB", k->postGain, 0.37734786964746114 },
        { "stored set pre[0].b0", k->warmTape.pre[0].b0, F == 16 ? 0.9844222878341077 : 0.9839543680252334 },
        { "stored set post[1].a2", k->warmTape.post[1].a2, F == 16 ? 0.823030380965094 : 0.46914297813868155 },
        { "fade", k->fade, 1.0 },
    };

    // The tolerance is relative at 1e-15, which in practice demands the worked values almost bit
    // for bit.
    for (const auto& row : rows)
        EXPECT_NEAR (row.actual, row.expected, std::abs (row.expected) * 1e-15) << row.name;

    // The bytewise comparison requires the kernel's equaliser to be exactly the stored design, not
    // just close to it.
    EXPECT_EQ (0, std::memcmp (&k->warmTape, &storedSet, sizeof (storedSet))) << "Warm Tape is the stored set";
}

// The decimation doubles with each doubling of the rate: 1 at 22050, 2 at 44.1 and 48 kHz, 4 at
// 88.2 and 96 kHz, and 8 at 192 kHz. The control interval is the floor of 1 ms in samples, with a
// minimum of 1.
TEST (KernelPrepare, DetectorDecimationFollowsTheRate)
{
    const struct
    {
        double sampleRate;
        int decimation;
    } cases[] = { { 22050.0, 1 }, { 44100.0, 2 }, { 48000.0, 2 }, { 88200.0, 4 }, { 96000.0, 4 }, { 192000.0, 8 } };

    auto k = std::make_unique<Kernel4>();

    for (const auto& c : cases)
    {
        k->prepare (c.sampleRate, 1, {});
        // Slot 1 is checked even though one channel was prepared, so the detector settings cover
        // both slots.
        EXPECT_EQ (c.decimation, k->channels[1].detectorDecimation) << c.sampleRate;
        EXPECT_DOUBLE_EQ (c.sampleRate / c.decimation, k->channels[0].detectorRate) << c.sampleRate;
        EXPECT_EQ (std::max (1, (int) std::floor (0.001 * c.sampleRate)), k->controlInterval) << c.sampleRate;
    }
}

TEST (KernelPrepare, BadArgumentsAreReplacedNotRejected)
{
    auto k = std::make_unique<Kernel16>();
    // A NaN rate becomes 44100 and 0 channels become 1. An infinite drive becomes 0, a tilt of 99
    // is clamped to 7.5, and only one resampler is built.
    k->prepare (std::nan (""), 0, { std::numeric_limits<double>::infinity(), 99.0 });
    EXPECT_EQ (44100.0, k->sampleRate);
    EXPECT_EQ (1, k->channelCount);
    EXPECT_EQ (0.0, k->driveRamp.target);
    EXPECT_EQ (7.5, k->tiltRamp.target);
    EXPECT_EQ (nullptr, k->channels[1].resampler);

    // A negative rate also becomes 44100, 3 channels are capped at 2, a drive of -40 is clamped to
    // -12, and a NaN tilt becomes 0.
    k->prepare (-5.0, 3, { -40.0, -std::numeric_limits<double>::quiet_NaN() });
    EXPECT_EQ (44100.0, k->sampleRate);
    EXPECT_EQ (2, k->channelCount);
    EXPECT_EQ (-12.0, k->driveRamp.target);
    EXPECT_EQ (0.0, k->tiltRamp.target);
    EXPECT_NE (nullptr, k->channels[1].resampler);
}

TEST (KernelPrepare, OnlyPreparationThrowsWithTheDesignersTexts)
{
    // Every processing-time operation is declared not to throw.
    static_assert (noexcept (std::declval<Kernel16&>().processBuffer (std::declval<juce::AudioBuffer<double>&>())));
    static_assert (noexcept (std::declval<Kernel16&>().restart ({})));
    static_assert (noexcept (std::declval<Kernel16&>().setTargets ({})));
    static_assert (noexcept (std::declval<Kernel16&>().resetState (0.0)));
    static_assert (noexcept (std::declval<Kernel4&>().makeFrames (1)));

    // Only std::invalid_argument with this exact text counts as a pass. Any other exception type
    // escapes the try block and fails the test.
    const auto expectRateError = [] (auto& kernel, double sampleRate) {
        try
        {
            kernel.prepare (sampleRate, 2, {});
            ADD_FAILURE() << "no exception at " << sampleRate;
        }
        catch (const std::invalid_argument& e)
        {
            EXPECT_STREQ ("Invalid Warm Tape processing rate", e.what());
        }
    };

    auto k4 = std::make_unique<Kernel4>();
    expectRateError (*k4, 500.0); // 4 x 500 = 2000 Hz
    // The steps before the Warm Tape design are done: resamplers, latency and fade step.
    EXPECT_NE (nullptr, k4->channels[0].resampler);
    // With a fade of 5 ms, 500 Hz gives 2.5 samples, so the step is 1 / 2.5 = 0.4.
    EXPECT_EQ (7, k4->naturalLatency);
    EXPECT_EQ (1.0 / 2.5, k4->fadeStep);
    // A rate of 500.5 gives 2002 Hz at factor 4 and is accepted, while 2000 Hz is rejected. With
    // factor 16, 125 Hz also gives 2000 Hz and fails, while 150 Hz gives 2400 Hz and passes.
    EXPECT_NO_THROW (k4->prepare (500.5, 2, {}));

    auto k16 = std::make_unique<Kernel16>();
    expectRateError (*k16, 125.0);
    EXPECT_NO_THROW (k16->prepare (500.0, 2, {}));
    EXPECT_NO_THROW (k16->prepare (150.0, 2, {}));
    EXPECT_EQ (1.0, k16->fadeStep); // 5 ms is less than a sample at 150 Hz
}

// --- latency ---------------------------------------------------------------------------------

// A small low sine at low drive: the kernel is linear there, so its output is the input delayed
// by the latency and coloured by the Warm Tape equaliser (whose response is known) and the
// constant gains. Once the equaliser's own phase is taken out, what is left must be 7 samples.
TYPED_TEST (KernelTest, LowFrequenciesComeOutSevenSamplesLate)
{
    constexpr int F = TypeParam::factor;
    constexpr int length = 24576;
    // The first 8192 samples are skipped so that every filter has settled before phase and gain
    // are measured.
    constexpr int settle = 8192;

    for (const double tilt : { 0.0, 4.5, -3.0 })
    {
        for (const double frequency : { 100.0, 250.0, 500.0, 1000.0 })
        {
            // A drive of -12 uses the lowest table gains, and together with the 1e-3 amplitude
            // this keeps the saturator and clipper in their linear region.
            auto k = preparedKernel<TypeParam> (rate, 2, { -12.0, tilt });
            const auto input = testsupport::makeSine (frequency, rate, length, 1e-3);
            const auto output = runSpan (*k, input, 0, length);

            // The equaliser runs at the upsampled rate, so its response is evaluated at F times
            // the rate.
            const std::complex<double> eq = abc::warmtape::response (k->warmTape.pre, frequency, F * rate)
                                          * abc::warmtape::response (k->warmTape.post, frequency, F * rate);
            const double w = 2.0 * 3.141592653589793 * frequency / rate;
            const double measured = testsupport::phaseDelay (input.data() + settle,
                                                             output.getReadPointer (0) + settle,
                                                             length - settle,
                                                             frequency,
                                                             rate,
                                                             7.0);
            // Dividing the equaliser's phase by w converts it to samples at the base rate, and
            // adding it removes the equaliser's share from the measured delay.
            const double delay = measured + std::arg (eq) / w;
            EXPECT_NEAR (7.0, delay, 0.005) << "tilt " << tilt << ", " << frequency << " Hz";

            const double gain = testsupport::gainAtFrequency (input.data() + settle,
                                                              output.getReadPointer (1) + settle,
                                                              length - settle,
                                                              frequency,
                                                              rate);
            // The tilt does not appear in the expected gain because the inverse tilt undoes the
            // forward tilt. The expected gain is the equaliser magnitude times the -12 dB pre and
            // post gains times the prepared detector gain.
            const double expectedGain = std::abs (eq) * 0.7371102333375827 * 1.6128984995404714 * 1.0144715230463066;
            EXPECT_NEAR (expectedGain, gain, expectedGain * 1e-3) << "tilt " << tilt << ", " << frequency << " Hz";
        }
    }
}

// The resampler stages are IIR half-band filters: the delay is exact only low in the band.
TYPED_TEST (KernelTest, DelayGrowsTowardTheTopOfTheBand)
{
    constexpr int F = TypeParam::factor;
    constexpr int length = 16384;
    constexpr int settle = 4096;
    const double frequency = 15000.0; // period 3.2 samples: unambiguous up to 8.6 samples

    auto k = preparedKernel<TypeParam> (rate, 1, { -12.0, 0.0 });
    const auto input = testsupport::makeSine (frequency, rate, length, 1e-3);
    const auto output = runSpan (*k, input, 0, length);
    const std::complex<double> eq = abc::warmtape::response (k->warmTape.pre, frequency, F * rate)
                                  * abc::warmtape::response (k->warmTape.post, frequency, F * rate);
    const double w = 2.0 * 3.141592653589793 * frequency / rate;
    const double delay = testsupport::phaseDelay (input.data() + settle, output.getReadPointer (0) + settle,
                                                  length - settle, frequency, rate, 7.0)
                       + std::arg (eq) / w;
    // The threshold of 7.2 allows for the extra delay the half-band stages add near the top of the
    // band.
    EXPECT_GT (delay, 7.2);
}

// --- ramps ---------------------------------------------------------------------------------

TYPED_TEST (KernelTest, DriveRampLandsAfterItsLengthAndNotBefore)
{
    constexpr int F = TypeParam::factor;
    auto k = preparedKernel<TypeParam> (rate, 2, { -12.0, 0.0 });
    k->setTargets ({ 20.0, 0.0 });

    // 480 samples is half of the 960-sample ramp, so the drive stands at -12 + 32 × 0.5 = 4.
    runSilence (*k, 480);
    EXPECT_NEAR (4.0, k->framedDrive, 1e-12); // -12 + 32 * 480 / 960

    // A new target in mid-ramp restarts the full length from where the ramp stands.
    k->setTargets ({ 0.0, 0.0 });
    // The new step is (0 − 4) / 960, because the ramp restarts its full length from 4 dB.
    EXPECT_NEAR (-4.0 / 960.0, k->driveRamp.step, 1e-15);
    runSilence (*k, 959);
    EXPECT_NE (0.0, k->framedDrive);
    EXPECT_GT (std::abs (k->preGain - 3.2818443769392043), 1e-6);

    // The ramp lands on exactly its 960th sample, at which point the stored table row is used.
    runSilence (*k, 1);
    EXPECT_EQ (0.0, k->framedDrive);
    EXPECT_EQ (3.2818443769392043, k->preGain); // the stored row, not exp(ln)
    EXPECT_EQ (0.37734786964746114, k->postGain);
    // The last frame's sub-sample gains climbed to the new gain.
    EXPECT_NEAR (3.2818443769392043, k->frames[0].preGains[F - 1], 1e-14);

    // Repeating the target changes nothing; the next chunk is static again.
    k->setTargets ({ 0.0, 0.0 });
    runSilence (*k, 64);
    // Once the ramp has landed and the target is repeated, the next chunk uses a single still
    // frame.
    EXPECT_EQ (0, k->frameStride);
}

TYPED_TEST (KernelTest, TiltRampLandsAfterItsLengthAndTheCoefficientsAtTheNextPeriodEnd)
{
    auto k = preparedKernel<TypeParam> (rate, 1, { 0.0, 0.0 });
    const auto target = k->tiltDesigner.design (4.5);
    k->setTargets ({ 0.0, 4.5 });

    // The tilt ramp is 1200 samples long, and after 1199 samples it has not yet landed.
    runSilence (*k, 1199);
    EXPECT_NE (4.5, k->tiltRamp.current);
    runSilence (*k, 1);
    EXPECT_EQ (4.5, k->tiltRamp.current);
    // The ramp value has arrived, but the coefficients change only at the end of a control period.
    EXPECT_FALSE (quality::tiltEquals (k->currentTilt, target));

    // The control period that begins on sample 1200 designs for 4.5 and lands on sample 1247.
    runSilence (*k, 47);
    EXPECT_FALSE (quality::tiltEquals (k->currentTilt, target));
    runSilence (*k, 1);
    EXPECT_TRUE (quality::tiltEquals (k->currentTilt, target));

    runSilence (*k, 300);
    EXPECT_TRUE (quality::tiltEquals (k->currentTilt, target));
    EXPECT_EQ (0, k->frameStride);
}

// --- faults ---------------------------------------------------------------------------------

struct FaultCase
{
    double value;
    int position; // within the 256-sample chunk
    int channels; // bit 0: left, bit 1: right
};

// Runs the same program through two kernels, one of which receives the fault; the other is
// reset at the same moment. After the fault both must produce the same signal, the faulty one
// faded in over 5 ms (240 samples), then at full level.
template <typename K>
void checkFaultRecovery (const FaultCase& fault)
{
    // Both kernels get identical settings, voicing and input, so their noise and state stay in
    // step until the fault.
    auto faulty = preparedKernel<K> (rate, 2, { 6.0, 2.0 });
    auto clean = preparedKernel<K> (rate, 2, { 6.0, 2.0 });

    for (auto* k : { faulty.get(), clean.get() })
    {
        k->configureLab (4, 1);
        k->restart ({ 6.0, 2.0 });
    }

    const auto signal = testsupport::makeSine (440.0, rate, 2048, 0.5);
    // A 512-sample warm-up fills every filter and detector state before the fault chunk.
    runSpan (*faulty, signal, 0, 512);
    runSpan (*clean, signal, 0, 512);

    std::vector<double> chunk (signal.begin() + 512, signal.begin() + 768);
    auto bad = bufferFrom (chunk, chunk);

    for (int c = 0; c < 2; ++c)
        if ((fault.channels & (1 << c)) != 0)
            bad.setSample (c, fault.position, fault.value);

    faulty->processBuffer (bad);
    runSpan (*clean, signal, 512, 256);
    // The clean kernel is reset right after the same chunk. The comparison below treats its output
    // as full level, with the fade applied only to the faulty kernel.
    clean->resetState (1.0);

    // The whole chunk must be zero on both channels, even when the fault sits in one channel only
    // or at sample 255.
    for (int c = 0; c < 2; ++c)
        for (int n = 0; n < 256; ++n)
            ASSERT_EQ (0.0, bad.getSample (c, n)) << "channel " << c << ", sample " << n;

    const auto after = runSpan (*faulty, signal, 768, 512);
    const auto reference = runSpan (*clean, signal, 768, 512);

    for (int c = 0; c < 2; ++c)
    {
        ASSERT_TRUE (testsupport::allFinite (after.getReadPointer (c), 512));
        double level = 0.0;

        // The level starts at fadeStep on the first sample. At 48 kHz the step is 1/240, so the
        // level reaches 1 after 240 samples.
        for (int n = 0; n < 512; ++n)
        {
            level = std::min (1.0, level + faulty->fadeStep);
            // Exact equality requires the fade to be a plain multiply on a signal identical to the
            // reset reference.
            ASSERT_EQ (reference.getSample (c, n) * level, after.getSample (c, n)) << "channel " << c << ", sample " << n;
        }

        EXPECT_EQ (1.0, level);
        // Full level means the real wet signal, not silence.
        EXPECT_GT (testsupport::rms (after.getReadPointer (c) + 256, 256), 0.1);
    }
}

TYPED_TEST (KernelTest, NonFiniteInputSilencesTheChunkAndFadesBackIn)
{
    // The NaN and both infinities are tried at the first, middle and last positions, on the left,
    // right or both channels, giving 27 cases.
    const double values[] = { std::numeric_limits<double>::quiet_NaN(),
                              std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity() };

    for (const double value : values)
        for (const int position : { 0, 128, 255 })
            for (const int channels : { 1, 2, 3 })
            {
                SCOPED_TRACE (::testing::Message() << "value " << value << ", position " << position << ", channels "
                                                   << channels);
                checkFaultRecovery<TypeParam> ({ value, position, channels });
            }
}

TYPED_TEST (KernelTest, NeverEmitsNonFiniteValuesWhateverItIsFed)
{
    // The maximum drive and tilt, with noise mode 2, are the settings most likely to overflow.
    auto k = preparedKernel<TypeParam> (rate, 2, { 20.0, 4.5 });
    k->configureLab (4, 2);
    k->restart ({ 20.0, 4.5 });

    const double hostile[] = { 1e300, -1e300, std::numeric_limits<double>::max(), 1e-310, -1e150, 1e10, 0.0 };
    juce::AudioBuffer<double> buffer (2, 600);
    juce::Random random (7);

    for (int round = 0; round < 8; ++round)
    {
        for (int c = 0; c < 2; ++c)
            for (int n = 0; n < 600; ++n)
                buffer.setSample (c, n, (n + round) % 37 == 0 ? hostile[(size_t) (n / 37 + c) % 7]
                                                              : random.nextDouble() * 4.0 - 2.0);

        // The targets change every round, so both ramps are running throughout the test.
        k->setTargets ({ round % 2 == 0 ? -12.0 : 20.0, round % 3 == 0 ? -4.5 : 4.5 });
        k->processBuffer (buffer);

        for (int c = 0; c < 2; ++c)
            ASSERT_TRUE (testsupport::allFinite (buffer.getReadPointer (c), 600)) << "round " << round;
    }
}

// Every double of a slot's signal state.
template <typename K>
std::vector<double> stateOf (const typename K::Channel& ch)
{
    // The list names every double member of the slot, so a member added to Channel has to be added
    // here to be checked.
    std::vector<double> values { ch.previousInput, ch.allpassState, ch.detectorLevel, ch.detectorGain, ch.noiseEnvelope };
    values.insert (values.end(), std::begin (ch.tiltState), std::end (ch.tiltState));
    values.insert (values.end(), std::begin (ch.inverseTiltState), std::end (ch.inverseTiltState));
    values.insert (values.end(), std::begin (ch.postEqState), std::end (ch.postEqState));
    values.insert (values.end(), std::begin (ch.work), std::end (ch.work));
    values.insert (values.end(), std::begin (ch.noiseAmplitude), std::end (ch.noiseAmplitude));

    for (const auto& s : ch.preEqState)
        values.insert (values.end(), std::begin (s), std::end (s));

    return values;
}

// A magnitude of 3e-310 is below the smallest normal double, so this input is subnormal from the
// start.
TYPED_TEST (KernelTest, DenormalRangeInputLeavesNoDenormalsInTheState)
{
    auto k = preparedKernel<TypeParam> (rate, 2, { 6.0, 3.0 });
    k->configureLab (4, 1);
    k->restart ({ 6.0, 3.0 });

    const auto loud = testsupport::makeSine (300.0, rate, 4096, 1.0);
    runSpan (*k, loud, 0, 4096);

    const auto check = [&k] (const char* when) {
        for (int c = 0; c < 2; ++c)
            for (const double v : stateOf<TypeParam> (k->channels[c]))
                ASSERT_FALSE (testsupport::isSubnormal (v)) << when << ", channel " << c;
    };

    // Tiny input after a loud passage, then after a reset (where every state is exactly 0 and
    // only the tiny input could make them denormal).
    std::vector<double> tiny (4096);

    for (size_t n = 0; n < tiny.size(); ++n)
        tiny[n] = (n % 2 == 0 ? 1.0 : -0.5) * 3e-310;

    for (int round = 0; round < 6; ++round)
    {
        // The output of all six rounds is also checked for subnormals.
        const auto out = runSpan (*k, tiny, 0, 4096);

        for (int c = 0; c < 2; ++c)
            for (int n = 0; n < 4096; ++n)
                ASSERT_FALSE (testsupport::isSubnormal (out.getSample (c, n)));
    }

    check ("after the loud passage");
    // After the reset every state is exactly 0, so only the tiny input could create subnormals.
    k->resetState (1.0);
    runSpan (*k, tiny, 0, 4096);
    check ("after a reset");
}

// --- noise ---------------------------------------------------------------------------------

TYPED_TEST (KernelTest, NoiseIsDeterministicAndDiffersPerChannel)
{
    auto k = preparedKernel<TypeParam> (rate, 2, { 3.0, 1.0 });
    k->configureLab (4, 2);
    k->restart ({ 3.0, 1.0 });

    const auto signal = testsupport::makeSine (200.0, rate, 1000, 0.05);
    const auto first = runSpan (*k, signal, 0, 1000);
    // The generator must have moved away from its seed, which shows that noise was actually
    // produced.
    EXPECT_NE (k->channels[0].noiseState, k->channels[0].noiseSeed);

    // The reset returns the noise state to the seeds, so the second run has to match the first
    // exactly.
    k->resetState (1.0);
    const auto second = runSpan (*k, signal, 0, 1000);

    EXPECT_EQ (channelOf (first, 0), channelOf (second, 0));
    EXPECT_EQ (channelOf (first, 1), channelOf (second, 1));

    // Same input on both channels: only the noise tells them apart.
    double difference = 0.0;

    for (int n = 0; n < 1000; ++n)
        difference = std::max (difference, std::abs (first.getSample (0, n) - first.getSample (1, n)));

    // Both channels get the same input, so any difference above 1e-6 can only come from the
    // different seeds.
    EXPECT_GT (difference, 1e-6);
}

TYPED_TEST (KernelTest, NoiseOffNeverAdvancesTheGenerators)
{
    auto k = preparedKernel<TypeParam> (rate, 2, { 3.0, 1.0 });
    // Noise mode 0 sets noiseScale to 0, so the seeds stay untouched and both channels come out
    // identical.
    k->configureLab (4, 0);
    k->restart ({ 3.0, 1.0 });

    const auto signal = testsupport::makeSine (200.0, rate, 1000, 0.5);
    const auto out = runSpan (*k, signal, 0, 1000);

    EXPECT_EQ (2353993635u, k->channels[0].noiseState);
    EXPECT_EQ (1588015833u, k->channels[1].noiseState);
    EXPECT_EQ (channelOf (out, 0), channelOf (out, 1));
}

// --- voicing ---------------------------------------------------------------------------------

TYPED_TEST (KernelTest, ConfigureLabClampsCharacterAndNoiseMode)
{
    constexpr int F = TypeParam::factor;

    // Character is clamped to the range 0 to 4. Noise mode 1 gives 1 and mode 2 gives 100, while
    // any other mode, including 3 and -2, gives 0.
    const struct
    {
        int character, noiseMode;
        int expectedCharacter;
        double expectedNoise;
    } cases[] = {
        { 9, 1, 4, 1.0 }, { -1, 3, 0, 0.0 }, { 2, 2, 2, 100.0 }, { 3, 0, 3, 0.0 }, { 0, 1, 0, 1.0 }, { 1, -2, 1, 0.0 },
    };

    auto k = preparedKernel<TypeParam> (rate, 2, {});

    for (const auto& c : cases)
    {
        SCOPED_TRACE (::testing::Message() << "configureLab(" << c.character << ", " << c.noiseMode << ")");
        k->configureLab (c.character, c.noiseMode);

        EXPECT_EQ (c.expectedCharacter, k->character);
        EXPECT_EQ (c.expectedNoise, k->noiseScale);

        // Every character other than 0 gets a bias of -0.06, together with its output value and
        // inverse slope; character 0 gets no bias.
        const bool biased = c.expectedCharacter != 0;
        EXPECT_EQ (biased ? -0.06 : 0.0, k->bias);
        EXPECT_NEAR (biased ? -0.05997756799720942 : 0.0, k->biasOutput, 1e-17);
        EXPECT_NEAR (biased ? 1.0011225233257048 : 1.0, k->biasSlopeInverse, 1e-15);

        // The equaliser installed is the character design for the clamped character, and it must
        // match byte for byte.
        const auto expected = characterlab::design (F * rate, c.expectedCharacter);
        EXPECT_EQ (0, std::memcmp (&expected, &k->warmTape, sizeof (expected)));
    }
}

TYPED_TEST (KernelTest, CharacterDriveMultiplierArrivesWithRestart)
{
    auto k = preparedKernel<TypeParam> (rate, 2, { 0.0, 0.0 });
    k->configureLab (4, 1);
    // configureLab alone leaves the drive gains alone; only restart applies the character's
    // multiplier.
    EXPECT_EQ (3.2818443769392043, k->preGain);

    k->restart ({ 0.0, 0.0 }); // amount 62.5
    // These values equal driveGains (0, 4) from the control-frame tests.
    EXPECT_NEAR (5.05181846358789, k->preGain, 1e-14);
    EXPECT_NEAR (0.27464630613871177, k->postGain, 1e-16);

    // prepare keeps the voicing but reinstalls the plain Warm Tape design.
    k->prepare (rate, 2, { 20.0, 0.0 });
    EXPECT_EQ (4, k->character);
    EXPECT_EQ (1.0, k->noiseScale);
    EXPECT_EQ (-0.06, k->bias);
    // This is driveGains (20, 4), which shows that prepare applies the kept character to the new
    // drive.
    EXPECT_NEAR (43.79498834017605, k->preGain, 1e-13);
    // Although the voicing is kept, prepare installs the plain Warm Tape design rather than the
    // character design.
    const auto plain = abc::warmtape::design (TypeParam::factor * rate);
    EXPECT_EQ (0, std::memcmp (&plain, &k->warmTape, sizeof (plain)));
}

// --- buffers ---------------------------------------------------------------------------------

TYPED_TEST (KernelTest, UnpreparedEmptyAndExtraChannelsAreLeftAlone)
{
    const auto signal = testsupport::makeSine (1000.0, rate, 300, 0.5);

    {
        // An unprepared kernel passes the buffer through unchanged, including the NaN, which gets
        // no fault handling.
        auto k = std::make_unique<TypeParam>();
        auto buffer = bufferFrom (signal, signal);
        buffer.setSample (0, 3, std::nan (""));
        k->processBuffer (buffer);
        EXPECT_EQ (signal, channelOf (buffer, 1));
        EXPECT_TRUE (std::isnan (buffer.getSample (0, 3)));
    }

    auto mono = preparedKernel<TypeParam> (rate, 1, { 10.0, 0.0 });

    {
        // Buffers with no samples or no channels must simply return without changing anything.
        juce::AudioBuffer<double> empty (2, 0);
        mono->processBuffer (empty);
        juce::AudioBuffer<double> none (0, 64);
        mono->processBuffer (none);
    }

    auto twoChannels = bufferFrom (signal, signal);
    mono->processBuffer (twoChannels);
    // A mono kernel processes channel 0 only and leaves channel 1 exactly as it was given.
    EXPECT_EQ (signal, channelOf (twoChannels, 1));
    EXPECT_NE (signal, channelOf (twoChannels, 0));

    auto stereo = preparedKernel<TypeParam> (rate, 2, { 10.0, 0.0 });
    juce::AudioBuffer<double> three (3, 300);

    for (int c = 0; c < 3; ++c)
        three.copyFrom (c, 0, signal.data(), 300);

    stereo->processBuffer (three);
    EXPECT_EQ (signal, channelOf (three, 2));
    // With no voicing configured, identical inputs give identical outputs on the two processed
    // channels, and channel 2 is left untouched.
    EXPECT_EQ (channelOf (three, 0), channelOf (three, 1));
}

TYPED_TEST (KernelTest, LongBuffersAreProcessedAsChunksOf256)
{
    // 600 samples in one call must equal 256 + 256 + 88 in three calls, ramps included; the
    // frames left behind are those of the last 88 samples.
    const auto signal = testsupport::makeSine (700.0, rate, 600, 0.8);
    auto whole = preparedKernel<TypeParam> (rate, 2, { -6.0, -2.0 });
    auto parts = preparedKernel<TypeParam> (rate, 2, { -6.0, -2.0 });

    for (auto* k : { whole.get(), parts.get() })
    {
        k->configureLab (4, 1);
        k->restart ({ -6.0, -2.0 });
        // Both ramps run through all 600 samples, so each chunk boundary falls in mid-ramp.
        k->setTargets ({ 12.0, 3.0 });
    }

    const auto together = runSpan (*whole, signal, 0, 600);
    const auto a = runSpan (*parts, signal, 0, 256);
    const auto b = runSpan (*parts, signal, 256, 256);
    const auto c = runSpan (*parts, signal, 512, 88);

    for (int ch = 0; ch < 2; ++ch)
    {
        auto joined = channelOf (a, ch);
        const auto second = channelOf (b, ch);
        const auto third = channelOf (c, ch);
        joined.insert (joined.end(), second.begin(), second.end());
        joined.insert (joined.end(), third.begin(), third.end());
        // Exact equality means that splitting a long buffer into 256-sample chunks inside the
        // kernel cannot be told apart from separate calls.
        EXPECT_EQ (joined, channelOf (together, ch));
    }

    // After 600 samples the drive ramp has not landed, so the last chunk still uses one frame per
    // sample.
    EXPECT_EQ (1, whole->frameStride);
    EXPECT_EQ (0, std::memcmp (whole->frames, parts->frames, sizeof (whole->frames[0]) * 88));
}

// --- real-time safety ---------------------------------------------------------------------------

TYPED_TEST (KernelTest, ProcessingAllocatesNothing)
{
    auto k = preparedKernel<TypeParam> (rate, 2, { 0.0, 0.0 });
    k->configureLab (4, 1);
    k->restart ({ 0.0, 0.0 });

    const auto signal = testsupport::makeSine (440.0, rate, 1000, 0.7);
    auto buffer = bufferFrom (signal, signal);
    auto faulty = bufferFrom (signal, signal);
    faulty.setSample (1, 500, std::nan (""));

    // Counting starts after the buffers are built. Every call made in this scope, including the
    // fault, the reset, restart and a voicing change, must allocate nothing.
    testsupport::ScopedAllocationCount allocations;
    k->setTargets ({ 15.0, -4.0 });
    k->processBuffer (buffer);
    k->processBuffer (faulty);
    k->resetState (0.0);
    k->restart ({ 3.0, 2.0 });
    k->configureLab (3, 2);
    k->processBuffer (buffer);
    EXPECT_EQ (0u, allocations.count());
}
} // namespace
