// Speed of the saturation engine: the whole engine at 16x and 4x (stereo, 48 kHz, blocks of 64
// and 512, normal and denormal-range input) against its floor, the resamplers alone doing exactly
// the up and down passes the kernel and the dry reference make. Each benchmark reports a
// "realtime" counter: seconds of audio processed per second of CPU. After the run one summary
// line per quality gives the realtime factors and the engine's cost relative to the floor.

#include "engine/Engine.h"
#include "engine/ResamplerFactory.h"

#include "bench/BenchmarkReporting.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <unistd.h>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int channels = 2;
constexpr int chunk = 256;

juce::AudioBuffer<float> makeInput (int block, bool denormal)
{
    std::mt19937 generator (42);
    juce::AudioBuffer<float> input (channels, block);

    // Music-like level (about -12 dBFS peak), or values below the smallest normal float.
    std::uniform_real_distribution<float> level (-0.25f, 0.25f);
    std::uniform_real_distribution<float> tiny (-1.0e-39f, 1.0e-39f);

    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < block; ++i)
            input.setSample (c, i, denormal ? tiny (generator) : level (generator));

    return input;
}

void engineBenchmark (benchmark::State& state, int mode, int block, bool denormal)
{
    frozen::Settings settings;
    settings.drive = 10.0;
    settings.tilt = 1.5;
    settings.mix = 0.8;
    settings.output = -2.0;

    // As the processor activates it: both chains prepared, the selected one configured.
    auto engine = std::make_unique<staticgui::Engine>();
    engine->prepare (sampleRate, channels, settings, mode);
    engine->configureLab (4, 1, false);
    engine->selectPreparedMode (mode, settings);

    const auto input = makeInput (block, denormal);
    juce::AudioBuffer<float> buffer (channels, block);

    for (auto _ : state)
    {
        for (int c = 0; c < channels; ++c)
            buffer.copyFrom (c, 0, input, c, 0, block);

        engine->setTargets (settings);
        engine->process (buffer);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    benchsupport::setRealtimeCounter (state, block, sampleRate);
}

// What the engine cannot avoid: per chunk of at most 256 samples, each kernel channel's mono
// resampler up and down, and the dry reference's stereo resampler up and down, made by the
// same factory as the engine's.
template <int F>
void floorBenchmark (benchmark::State& state, int block)
{
    std::unique_ptr<juce::dsp::Oversampling<double>> kernelResamplers[channels];
    for (auto& r : kernelResamplers)
        r = quality::makeResampler<F, false> (1, chunk);
    auto dryResampler = quality::makeResampler<F, false> (channels, chunk);

    const auto input = makeInput (block, false);
    std::vector<double> work[channels], dry[channels];

    for (int c = 0; c < channels; ++c)
    {
        work[c].assign ((size_t) chunk, 0.0);
        dry[c].assign ((size_t) chunk, 0.0);
    }

    for (auto _ : state)
    {
        juce::ScopedNoDenormals noDenormals;

        for (int start = 0; start < block; start += chunk)
        {
            const int n = std::min (chunk, block - start);

            for (int c = 0; c < channels; ++c)
                for (int i = 0; i < n; ++i)
                    work[c][(size_t) i] = dry[c][(size_t) i] = input.getSample (c, start + i);

            for (int c = 0; c < channels; ++c)
            {
                double* p = work[c].data();
                juce::dsp::AudioBlock<double> block1 (&p, 1, (size_t) n);
                kernelResamplers[c]->processSamplesUp (block1);
                kernelResamplers[c]->processSamplesDown (block1);
            }

            double* pointers[channels] = { dry[0].data(), dry[1].data() };
            juce::dsp::AudioBlock<double> block2 (pointers, channels, (size_t) n);
            dryResampler->processSamplesUp (block2);
            dryResampler->processSamplesDown (block2);
            benchmark::DoNotOptimize (pointers[0]);
        }
    }

    benchsupport::setRealtimeCounter (state, block, sampleRate);
}


std::string name (const char* kind, const char* quality, int block, const char* variant = "")
{
    return std::string (kind) + "/" + quality + "/" + std::to_string (block) + variant;
}
} // namespace

int main (int argc, char** argv)
{
    const char* qualities[] = { "16x", "4x" };
    const int blocks[] = { 64, 512 };

    for (int mode = 0; mode < 2; ++mode)
        for (const int block : blocks)
        {
            benchmark::RegisterBenchmark (name ("engine", qualities[mode], block).c_str(),
                                          [=] (benchmark::State& s) { engineBenchmark (s, mode, block, false); });
            benchmark::RegisterBenchmark (name ("engine", qualities[mode], block, "/denormal").c_str(),
                                          [=] (benchmark::State& s) { engineBenchmark (s, mode, block, true); });

            if (mode == 0)
                benchmark::RegisterBenchmark (name ("floor", qualities[mode], block).c_str(),
                                              [=] (benchmark::State& s) { floorBenchmark<16> (s, block); });
            else
                benchmark::RegisterBenchmark (name ("floor", qualities[mode], block).c_str(),
                                              [=] (benchmark::State& s) { floorBenchmark<4> (s, block); });
        }

    benchsupport::CollectingReporter reporter;
    if (! benchsupport::runRegisteredBenchmarks (argc, argv, &reporter))
        return 1;

    const char* titles[] = { "Great (16x)", "Good (4x)" };
    std::printf ("\n");

    for (int mode = 0; mode < 2; ++mode)
    {
        std::string line = std::string (titles[mode]) + ":";
        bool any = false;

        for (const int block : blocks)
        {
            const auto& r = reporter.realtime;
            const auto engine = r.find (name ("engine", qualities[mode], block));
            const auto denormal = r.find (name ("engine", qualities[mode], block, "/denormal"));
            const auto floor = r.find (name ("floor", qualities[mode], block));

            if (engine == r.end())
                continue;

            char text[200];
            std::snprintf (text, sizeof text, "%s block %d: realtime %.1fx", any ? ";" : "", block, engine->second);
            line += text;

            if (denormal != r.end())
            {
                std::snprintf (text, sizeof text, " (denormal input %.1fx)", denormal->second);
                line += text;
            }

            if (floor != r.end() && engine->second > 0.0)
            {
                std::snprintf (text, sizeof text, ", %.2f x the floor's CPU time", floor->second / engine->second);
                line += text;
            }

            any = true;
        }

        if (any)
            std::printf ("%s\n", line.c_str());
    }

    return 0;
}
