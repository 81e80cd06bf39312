// What the plug-in adds to the engine's cost: one full block (stereo, 48 kHz, 512 samples) through
// the built Calderine.vst3 loaded with the framework's VST3 hosting, as a DAW runs it, against the
// same block through a bare engine prepared and configured as the processor does it. After the
// run one line per quality gives both realtime factors and their ratio (near 1 when the processor
// and the VST3 wrapper cost nothing measurable).

#include "engine/Engine.h"

#include "bench/BenchmarkReporting.h"

#include <benchmark/benchmark.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_events/juce_events.h>

#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <unistd.h>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int block = 512;

juce::AudioBuffer<float> makeInput()
{
    std::mt19937 generator (42);
    std::uniform_real_distribution<float> level (-0.25f, 0.25f);
    juce::AudioBuffer<float> input (2, block);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < block; ++i)
            input.setSample (c, i, level (generator));

    return input;
}

// The plug-in's defaults except the drive, so that both sides saturate alike.
frozen::Settings settings()
{
    frozen::Settings s;
    s.drive = 10.0;
    s.tilt = 0.0;
    s.mix = 1.0;
    s.output = 0.0;
    return s;
}

void engineBenchmark (benchmark::State& state, int mode)
{
    auto engine = std::make_unique<staticgui::Engine>();
    engine->prepare (sampleRate, 2, settings(), mode);
    engine->configureLab (4, 1, false);
    engine->selectPreparedMode (mode, settings());

    const auto input = makeInput();
    juce::AudioBuffer<float> buffer (2, block);

    for (auto _ : state)
    {
        buffer.makeCopyOf (input, true);
        engine->setTargets (settings());
        engine->process (buffer);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    benchsupport::setRealtimeCounter (state, block, sampleRate);
}

void bundleBenchmark (benchmark::State& state, int mode)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, CALDERINE_VST3_BUNDLE);
    juce::String error;
    auto instance = found.isEmpty() ? nullptr : format.createInstanceFromDescription (*found[0], sampleRate, block, error);

    if (instance == nullptr)
    {
        state.SkipWithError ("the bundle does not load");
        return;
    }

    // Drive 10 dB is 7.5 on the drive's display scale; quality by its name.
    for (auto* p : instance->getParameters())
    {
        if (p->getName (64) == "Saturation")
            p->setValueNotifyingHost (p->getValueForText ("7.5"));
        else if (p->getName (64) == "Anti-Aliasing Quality")
            p->setValueNotifyingHost ((float) mode);
    }

    instance->prepareToPlay (sampleRate, block);
    const auto input = makeInput();
    juce::AudioBuffer<float> buffer (2, block);
    juce::MidiBuffer midi;

    // The parameter changes arrive with the first block; prepare again so that both sides start
    // from settled settings.
    buffer.makeCopyOf (input, true);
    instance->processBlock (buffer, midi);
    instance->releaseResources();
    instance->prepareToPlay (sampleRate, block);

    for (auto _ : state)
    {
        buffer.makeCopyOf (input, true);
        instance->processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    benchsupport::setRealtimeCounter (state, block, sampleRate);
    instance->releaseResources();
}

} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    const char* qualities[] = { "16x", "4x" };

    for (int mode = 0; mode < 2; ++mode)
    {
        benchmark::RegisterBenchmark ((std::string ("engine/") + qualities[mode] + "/512").c_str(),
                                      [=] (benchmark::State& s) { engineBenchmark (s, mode); });
        benchmark::RegisterBenchmark ((std::string ("bundle/") + qualities[mode] + "/512").c_str(),
                                      [=] (benchmark::State& s) { bundleBenchmark (s, mode); });
    }

    benchsupport::CollectingReporter reporter;
    if (! benchsupport::runRegisteredBenchmarks (argc, argv, &reporter))
        return 1;

    std::printf ("\n");

    for (const auto* quality : qualities)
    {
        const auto engine = reporter.realtime.find (std::string ("engine/") + quality + "/512");
        const auto bundle = reporter.realtime.find (std::string ("bundle/") + quality + "/512");

        if (engine != reporter.realtime.end() && bundle != reporter.realtime.end())
            std::printf ("plug-in %s, block 512: bundle realtime %.1fx, engine alone %.1fx, bundle costs %.3f x the engine\n",
                         quality, bundle->second, engine->second, engine->second / bundle->second);
    }

    return 0;
}
