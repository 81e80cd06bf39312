// The processor at unit level: what a host cannot reach (settings handed to the engine, channel
// clearing with a wider buffer, allocation counting around the block function).

#include "plugin/KorvaneProcessor.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
void setParameter (KorvaneProcessor& processor, const juce::String& id, float value)
{
    auto* parameter = processor.valueTreeState.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

// The offset continues the phase across blocks: a call for block 2 with 512-sample blocks starts
// at sample index 1024, so consecutive blocks form one unbroken 0.5-amplitude sine. Every channel
// gets the same sine.
void fillWithSine (juce::AudioBuffer<float>& buffer, double frequency, double sampleRate, int offset = 0)
{
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (c, i, (float) (0.5 * std::sin (6.283185307179586 * frequency * (offset + i) / sampleRate)));
}

// The channel counts as silent only when its peak magnitude is exactly zero, which means every
// sample is 0.
bool isSilent (const juce::AudioBuffer<float>& buffer, int channel)
{
    return buffer.getMagnitude (channel, 0, buffer.getNumSamples()) == 0.0f;
}
} // namespace

TEST (Processor, FixedAnswersToTheHost)
{
    KorvaneProcessor processor;
    EXPECT_EQ (processor.getName(), "Calderine");
    EXPECT_TRUE (processor.supportsDoublePrecisionProcessing());
    EXPECT_DOUBLE_EQ (processor.getTailLengthSeconds(), 4.0);
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), "Default");
    // Index 5 is past the single program, yet the name is still "Default".
    EXPECT_EQ (processor.getProgramName (5), "Default");

    // Both calls must leave the single program and its name unchanged, as the next two checks
    // require.
    processor.setCurrentProgram (3);
    processor.changeProgramName (0, "Other");
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), "Default");

    EXPECT_EQ (processor.getBypassParameter(), processor.valueTreeState.getParameter ("bypass"));
    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (processor.getTotalNumInputChannels(), 2);
}

TEST (Processor, AcceptsOnlyEqualMonoOrStereoLayouts)
{
    KorvaneProcessor processor;
    using Set = juce::AudioChannelSet;

    struct Case
    {
        Set input, output;
        bool accepted;
    };

    // Only an equal mono or stereo pair is accepted. Mismatched pairs, wider sets and disabled
    // buses are all refused.
    const Case cases[] {
        { Set::mono(), Set::mono(), true },
        { Set::stereo(), Set::stereo(), true },
        { Set::mono(), Set::stereo(), false },
        { Set::stereo(), Set::mono(), false },
        { Set::create5point1(), Set::create5point1(), false },
        { Set::quadraphonic(), Set::quadraphonic(), false },
        { Set::disabled(), Set::disabled(), false },
    };

    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.input);
        layout.outputBuses.add (c.output);
        EXPECT_EQ (processor.checkBusesLayoutSupported (layout), c.accepted)
            << c.input.getDescription() << " -> " << c.output.getDescription();
    }

    // A layout with no buses at all is refused too.
    juce::AudioProcessor::BusesLayout noBuses;
    EXPECT_FALSE (processor.checkBusesLayoutSupported (noBuses));
}

TEST (Processor, SettingsAndQualityComeFromTheParameters)
{
    KorvaneProcessor processor;
    setParameter (processor, "drive", 6.0f);
    setParameter (processor, "tilt", -2.0f);
    setParameter (processor, "mix", 50.0f);
    setParameter (processor, "output", -3.0f);

    const auto settings = processor.currentSettings (false);
    EXPECT_NEAR (settings.drive, 6.0, 1e-4);
    EXPECT_NEAR (settings.tilt, -2.0, 1e-6);
    EXPECT_DOUBLE_EQ (settings.mix, 0.5);
    EXPECT_NEAR (settings.output, -3.0, 1e-5);
    EXPECT_FALSE (settings.bypass);

    // Forced bypass reports bypass without touching the parameter.
    EXPECT_TRUE (processor.currentSettings (true).bypass);
    // Index 4 of the raw values is the one this test treats as bypass. It stays 0 after a
    // forced-bypass query.
    EXPECT_EQ (processor.rawParameterValues[4]->load(), 0.0f);

    struct QualityCase
    {
        float raw;
        int mode;
        bool bypass;
    };

    // The raw values as the framework's atomics might hold them; halves round to even.
    const QualityCase cases[] {
        { 0.0f, 0, false }, { 1.0f, 1, true },   { 0.5f, 0, true },  { 1.5f, 1, true },
        { 0.7f, 1, true },  { -1.0f, 0, false }, { std::numeric_limits<float>::quiet_NaN(), 0, false },
    };

    for (const auto& c : cases)
    {
        // Quality (index 5) and bypass (index 4) get the same raw value, so one table row checks
        // both readings. Quality rounds halves to even and then clamps to 0..1: 1.5 → 2 → 1, 0.5 →
        // 0, and -1 or NaN → 0. Bypass is set for every positive value, 0.5 included.
        processor.rawParameterValues[5]->store (c.raw);
        processor.rawParameterValues[4]->store (c.raw);
        EXPECT_EQ (processor.requestedQuality(), c.mode) << c.raw;
        EXPECT_EQ (processor.currentSettings (false).bypass, c.bypass) << c.raw;
    }
}

TEST (Processor, PreparationSelectsTheQualityAndReportsSevenSamples)
{
    // A fresh processor is used for each quality, so the second preparation cannot inherit the
    // first one's state.
    for (int quality : { 0, 1 })
    {
        KorvaneProcessor processor;
        setParameter (processor, "quality", (float) quality);
        processor.prepareToPlay (44100.0, 256);
        EXPECT_EQ (processor.getPreparedQuality(), quality);
        EXPECT_EQ (processor.getLatencySamples(), 7);
    }
}

TEST (Processor, MidiIsDroppedAndSpareChannelsAreCleared)
{
    KorvaneProcessor processor;
    juce::AudioProcessor::BusesLayout mono;
    mono.inputBuses.add (juce::AudioChannelSet::mono());
    mono.outputBuses.add (juce::AudioChannelSet::mono());
    // The mono layout must be accepted before preparing. Otherwise the two-input default would
    // apply and nothing would be cleared.
    ASSERT_TRUE (processor.setBusesLayout (mono));
    processor.prepareToPlay (48000.0, 512);

    // One input channel in a two-channel buffer: channel 1 is silenced.
    juce::AudioBuffer<float> buffer (2, 512);
    // Both channels start with audio, so a zero in channel 1 afterwards can only come from
    // clearing.
    fillWithSine (buffer, 440.0, 48000.0);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, 0.5f), 3);
    processor.processBlock (buffer, midi);
    // Incoming MIDI is discarded rather than passed through.
    EXPECT_TRUE (midi.isEmpty());
    EXPECT_TRUE (isSilent (buffer, 1));

    // Two input channels: nothing is cleared (the engine processes both).
    KorvaneProcessor stereo;
    stereo.prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> stereoBuffer (2, 512);

    // Four consecutive blocks with continuous phase are processed, and only the last block's
    // channel 1 is checked.
    for (int block = 0; block < 4; ++block)
    {
        fillWithSine (stereoBuffer, 440.0, 48000.0, block * 512);
        stereo.processBlock (stereoBuffer, midi);
    }

    EXPECT_FALSE (isSilent (stereoBuffer, 1));
}

TEST (Processor, TheBlockPathNeverAllocates)
{
    KorvaneProcessor processor;
    processor.prepareToPlay (48000.0, 4096);

    juce::AudioBuffer<float> floats (2, 4096);
    juce::AudioBuffer<double> doubles (2, 4096);
    juce::MidiBuffer midi;
    // The MIDI buffer's storage is reserved before counting starts, so the loop does not have to
    // grow it.
    midi.ensureSize (256);
    juce::Random random (7);

    // Allocations are counted only from here on, after every buffer has been created.
    testsupport::ScopedAllocationCount count;

    for (int block = 0; block < 64; ++block)
    {
        // nextInt (4096) gives 0..4095, so n runs from 1 to 4096 and never exceeds the prepared
        // block size.
        const int n = 1 + random.nextInt (4096);
        // Parameter changes as the framework makes them between blocks (the raw atomics).
        processor.rawParameterValues[5]->store ((float) ((block / 8) % 2));
        processor.rawParameterValues[4]->store ((float) ((block / 5) % 2));
        processor.rawParameterValues[0]->store (-12.0f + 32.0f * random.nextFloat());

        // These buffers are views of n samples over the preallocated storage, so block sizes can
        // vary without new buffers.
        juce::AudioBuffer<float> f (floats.getArrayOfWritePointers(), 2, n);
        juce::AudioBuffer<double> d (doubles.getArrayOfWritePointers(), 2, n);

        for (int i = 0; i < n; ++i)
        {
            // Only channel 0 of the float buffer and channel 1 of the double buffer get fresh
            // noise. The other channels keep the previous block's output.
            f.setSample (0, i, random.nextFloat() - 0.5f);
            d.setSample (1, i, random.nextDouble() - 0.5);
        }

        // Blocks 0, 3, 6, … go through the bypassed path with both precisions. The rest go through
        // the normal block function.
        if (block % 3 == 0)
        {
            processor.processBlockBypassed (f, midi);
            processor.processBlockBypassed (d, midi);
        }
        else
        {
            processor.processBlock (f, midi);
            processor.processBlock (d, midi);
        }
    }

    EXPECT_EQ (count.count(), 0u);
}

TEST (Processor, AnAbsurdSampleRateSilencesInsteadOfThrowing)
{
    KorvaneProcessor processor;
    // An unusable rate must not throw, and the reported latency stays 7 as at real rates.
    EXPECT_NO_THROW (processor.prepareToPlay (100.0, 512));
    EXPECT_EQ (processor.getLatencySamples(), 7);

    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    fillWithSine (buffer, 10.0, 100.0);
    processor.processBlock (buffer, midi);
    processor.reset();
    // The buffer is checked after reset. The expectation is that processing at 100 Hz wrote zeros
    // to both channels.
    EXPECT_TRUE (isSilent (buffer, 0));
    EXPECT_TRUE (isSilent (buffer, 1));

    // A later preparation at a real rate brings the audio back.
    processor.prepareToPlay (48000.0, 512);

    // After re-preparing at 48 kHz, eight blocks with continuous phase are run. The last block's
    // RMS is then compared against 0.05, well below the 0.35 RMS of the 0.5-amplitude input sine.
    for (int block = 0; block < 8; ++block)
    {
        fillWithSine (buffer, 440.0, 48000.0, block * 512);
        processor.processBlock (buffer, midi);
    }

    EXPECT_GT (buffer.getRMSLevel (0, 0, 512), 0.05f);
}
