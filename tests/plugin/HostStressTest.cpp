// A long, hostile session through the loaded bundle: blocks of random sizes, automation of every
// parameter, quality and bypass toggles, hostile input samples and a re-preparation at another
// rate and precision half-way. The output must stay finite and nothing may crash. This test
// also runs in the sanitizer build.

#include "tests/plugin/CalderineHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
template <typename Sample>
bool finite (const juce::AudioBuffer<Sample>& buffer)
{
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (! std::isfinite (buffer.getSample (c, i)))
                return false;

    return true;
}

template <typename Sample>
void runBlocks (juce::AudioPluginInstance& instance, juce::Random& random, int blocks, int& blockIndex)
{
    constexpr int maxBlock = 4096;
    juce::AudioBuffer<Sample> storage (2, maxBlock);
    juce::MidiBuffer midi;
    const auto& parameters = instance.getParameters();
    double phase = 0.0;

    for (int b = 0; b < blocks; ++b, ++blockIndex)
    {
        // Sizes spread evenly on a log scale from 1 to 4096, so that tiny blocks are common.
        const int n = juce::jlimit (1, maxBlock, (int) std::exp (random.nextDouble() * std::log (4097.0)));
        juce::AudioBuffer<Sample> block (storage.getArrayOfWritePointers(), 2, n);

        const double level = random.nextDouble() * 2.0;

        for (int i = 0; i < n; ++i)
        {
            phase += 0.03 + 0.01 * random.nextDouble();
            const auto s = (Sample) (level * std::sin (phase) + 0.1 * (random.nextDouble() - 0.5));
            block.setSample (0, i, s);
            block.setSample (1, i, -s);
        }

        // Now and then a hostile sample: the engine must recover by itself.
        if (random.nextInt (50) == 0)
        {
            const Sample hostile[] { std::numeric_limits<Sample>::quiet_NaN(), std::numeric_limits<Sample>::infinity(),
                                     (Sample) 1e30, std::numeric_limits<Sample>::denorm_min() };
            block.setSample (random.nextInt (2), random.nextInt (n), hostile[random.nextInt (4)]);
        }

        // Automation: a few parameters move every block, quality and bypass toggle now and then.
        for (int k = 0; k < 2; ++k)
            parameters[random.nextInt (4)]->setValueNotifyingHost (random.nextFloat());

        if (random.nextInt (40) == 0)
            parameters[4]->setValueNotifyingHost (parameters[4]->getValue() < 0.5f ? 1.0f : 0.0f);

        if (random.nextInt (60) == 0)
            parameters[5]->setValueNotifyingHost (parameters[5]->getValue() < 0.5f ? 1.0f : 0.0f);

        instance.processBlock (block, midi);

        ASSERT_TRUE (finite (block)) << "block " << blockIndex << " of " << n << " samples";
    }
}
} // namespace

TEST (HostStress, RandomBlocksAutomationAndReprepare)
{
    auto instance = hosttest::load (44100.0, 4096);
    ASSERT_NE (instance, nullptr);
    ASSERT_EQ (instance->getParameters().size(), 6);

    juce::Random random (20261217);
    int blockIndex = 0;

    instance->setProcessingPrecision (juce::AudioProcessor::singlePrecision);
    instance->prepareToPlay (44100.0, 4096);
    runBlocks<float> (*instance, random, 1000, blockIndex);
    instance->releaseResources();

    // Re-prepared mid-session at another rate, now in double precision.
    instance->setProcessingPrecision (juce::AudioProcessor::doublePrecision);
    instance->prepareToPlay (96000.0, 4096);
    EXPECT_EQ (instance->getLatencySamples(), 7);
    runBlocks<double> (*instance, random, 1000, blockIndex);
    instance->reset();
    runBlocks<double> (*instance, random, 50, blockIndex);
    instance->releaseResources();
}
