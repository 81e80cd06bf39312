// Audio through the loaded bundle: a mix of 0 returns the latency-matched dry reference, in
// single and double precision, and a quality change mid-stream keeps the audio going.

#include "harness/SignalAnalysis.h"
#include "plugin/KorvaneProcessor.h"
#include "tests/plugin/CalderineHost.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// All measurements below use a 48 kHz rate and 480-sample blocks, so 24000 + 48000 samples of
// input split into exactly 150 full blocks.
constexpr double rate = 48000.0;
constexpr int blockSize = 480;

// Converts a value in the processor's own units to the 0..1 value the host parameter takes. It
// reads the range for `id` from a separately built KorvaneProcessor, so it relies on that range
// matching the hosted parameter's. If the host parameter is missing, the ASSERT_NE returns from
// this helper early.
void setOwnUnits (juce::AudioPluginInstance& instance, const char* hostName, const char* id, float value)
{
    KorvaneProcessor reference;
    auto* ranged = reference.valueTreeState.getParameter (id);
    auto* hosted = hosttest::parameter (instance, hostName);
    ASSERT_NE (hosted, nullptr);
    hosted->setValueNotifyingHost (ranged->convertTo0to1 (value));
}

// Runs `input` (the same on both channels) through the instance in blocks and returns the
// output of channel `channel`.
template <typename Sample>
std::vector<double> render (juce::AudioPluginInstance& instance, const std::vector<double>& input, int channel)
{
    // The buffer is allocated once. Each pass wraps its write pointers in a view of n samples, so
    // a final partial block is processed with its true length.
    juce::AudioBuffer<Sample> block (2, blockSize);
    juce::MidiBuffer midi;
    std::vector<double> output (input.size());

    for (size_t start = 0; start < input.size(); start += blockSize)
    {
        const int n = (int) std::min<size_t> (blockSize, input.size() - start);
        juce::AudioBuffer<Sample> view (block.getArrayOfWritePointers(), 2, n);

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < n; ++i)
                view.setSample (c, i, (Sample) input[start + (size_t) i]);

        // The instance keeps its state between calls, so each render continues from where the
        // previous one stopped; the settle span absorbs that.
        instance.processBlock (view, midi);

        for (int i = 0; i < n; ++i)
            output[start + (size_t) i] = (double) view.getSample (channel, i);
    }

    return output;
}

template <typename Sample>
void expectDryReference (juce::AudioProcessor::ProcessingPrecision precision)
{
    auto instance = hosttest::load (rate, blockSize);
    ASSERT_NE (instance, nullptr);
    instance->setProcessingPrecision (precision);
    // Both parameters are set before prepareToPlay, so the instance starts with them.
    setOwnUnits (*instance, "Mix", "mix", 0.0f);
    setOwnUnits (*instance, "Saturation", "drive", 20.0f); // the wet path would be obvious
    instance->prepareToPlay (rate, blockSize);
    // The reported 7 samples is the delay the phase check below expects of the dry path.
    ASSERT_EQ (instance->getLatencySamples(), 7);

    // 0.5 s to let the mix ramp settle, then 1 s to measure.
    const int settle = 24000, measure = 48000;

    for (const double frequency : { 100.0, 440.0, 1000.0, 5000.0, 12000.0 })
    {
        const auto input = testsupport::makeSine (frequency, rate, settle + measure, 0.5);

        for (int channel : { 0, 1 })
        {
            const auto output = render<Sample> (*instance, input, channel);
            ASSERT_TRUE (testsupport::allFinite (output.data(), (int) output.size()));

            // Only the last 48000 samples (1 s) are compared; the first 24000 are skipped while
            // the mix ramp settles.
            const auto gain = testsupport::gainAtFrequency (input.data() + settle, output.data() + settle, measure, frequency, rate);
            // The gain must be within 0.05 dB of unity.
            EXPECT_NEAR (20.0 * std::log10 (gain), 0.0, 0.05) << frequency << " Hz, channel " << channel;

            if (frequency <= 1000.0)
            {
                // The phase delay in samples must equal the reported latency of 7, within 0.05
                // samples.
                EXPECT_NEAR (testsupport::phaseDelay (input.data() + settle, output.data() + settle, measure, frequency, rate),
                             7.0, 0.05)
                    << frequency << " Hz, channel " << channel;
            }
        }
    }

    instance->releaseResources();
}
} // namespace

TEST (HostAudio, MixZeroIsTheDryReferenceInSinglePrecision)
{
    expectDryReference<float> (juce::AudioProcessor::singlePrecision);
}

TEST (HostAudio, MixZeroIsTheDryReferenceInDoublePrecision)
{
    expectDryReference<double> (juce::AudioProcessor::doublePrecision);
}

TEST (HostAudio, AQualityChangeMidStreamKeepsTheAudioGoing)
{
    auto instance = hosttest::load (rate, blockSize);
    ASSERT_NE (instance, nullptr);
    setOwnUnits (*instance, "Saturation", "drive", 6.0f);
    instance->prepareToPlay (rate, blockSize);

    auto* quality = hosttest::parameter (*instance, "Anti-Aliasing Quality");
    ASSERT_NE (quality, nullptr);

    // 200 blocks of 480 samples is 96000 samples, which is 2 s at 48 kHz.
    const auto input = testsupport::makeSine (220.0, rate, blockSize * 200, 0.5);
    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;

    for (int b = 0; b < 200; ++b)
    {
        // Switches at blocks 20, 60, 100, 140 and 180, five toggles in all, each flipping between
        // the two ends of the normalised range.
        if (b % 40 == 20)
            quality->setValueNotifyingHost (quality->getValue() < 0.5f ? 1.0f : 0.0f);

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < blockSize; ++i)
                block.setSample (c, i, (float) input[(size_t) (b * blockSize + i)]);

        instance->processBlock (block, midi);

        for (int c = 0; c < 2; ++c)
        {
            std::vector<double> out (blockSize);
            for (int i = 0; i < blockSize; ++i)
                out[(size_t) i] = block.getSample (c, i);

            ASSERT_TRUE (testsupport::allFinite (out.data(), blockSize)) << "block " << b;

            // Every block after the first carries the tone: a switch never drops out.
            if (b > 0)
            {
                // A 0.5-amplitude sine has an RMS of about 0.354, so 0.1 is the floor a dropout
                // would fall below.
                EXPECT_GT (testsupport::rms (out.data(), blockSize), 0.1) << "block " << b << ", channel " << c;
            }
        }

        // The reported latency must stay at 7 samples through every quality switch.
        EXPECT_EQ (instance->getLatencySamples(), 7);
    }

    instance->releaseResources();
}
