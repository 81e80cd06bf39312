#pragma once

// Helpers for the engine-level tests: a reproducible test signal, an engine runner that feeds a
// signal in blocks of chosen sizes, and a short independent model of the dry path.

#include "engine/Engine.h"
#include "engine/ResamplerFactory.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <vector>

namespace enginerig
{
using Signal = std::vector<std::vector<double>>; // [channel][sample]

// White noise, uniform in [-amplitude, amplitude], one independent sequence per channel.
inline Signal noise (int channels, int length, double amplitude, std::uint32_t seed = 1234)
{
    std::mt19937 generator (seed);
    std::uniform_real_distribution<double> distribution (-amplitude, amplitude);
    Signal s ((size_t) channels, std::vector<double> ((size_t) length));

    for (auto& channel : s)
        for (auto& v : channel)
            v = distribution (generator);

    return s;
}

inline Signal sine (int channels, int length, double frequency, double sampleRate, double amplitude)
{
    Signal s ((size_t) channels, std::vector<double> ((size_t) length));

    for (auto& channel : s)
        for (size_t n = 0; n < channel.size(); ++n)
            channel[n] = amplitude * std::sin (2.0 * juce::MathConstants<double>::pi * frequency * (double) n / sampleRate);

    return s;
}

inline frozen::Settings settings (double drive, double mix, double output = 0.0, bool bypass = false, double tilt = 0.0)
{
    frozen::Settings s;
    s.drive = drive;
    s.tilt = tilt;
    s.mix = mix;
    s.output = output;
    s.bypass = bypass;
    return s;
}

// An engine prepared and configured the way the processor does it at activation.
inline std::unique_ptr<staticgui::Engine> activatedEngine (double sampleRate, int channels, frozen::Settings s, int mode)
{
    auto engine = std::make_unique<staticgui::Engine>();
    engine->prepare (sampleRate, channels, s, mode);
    engine->configureLab (4, 1, false);
    engine->selectPreparedMode (mode, s);
    return engine;
}

// Feeds `input` through the engine in blocks whose sizes `nextBlock` chooses, calling
// `beforeBlock(start)` before each block (for setTargets and the like). T picks the precision.
template <typename T = double>
Signal run (staticgui::Engine& engine, const Signal& input, const std::function<int()>& nextBlock,
            const std::function<void (int)>& beforeBlock = {})
{
    const int channels = (int) input.size();
    const int length = (int) input[0].size();
    Signal output ((size_t) channels, std::vector<double> ((size_t) length));
    juce::AudioBuffer<T> buffer (channels, 4096);

    for (int start = 0; start < length;)
    {
        const int n = std::min (std::max (1, nextBlock()), length - start);
        buffer.setSize (channels, n, false, false, true);

        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < n; ++i)
                buffer.setSample (c, i, (T) input[(size_t) c][(size_t) (start + i)]);

        if (beforeBlock)
            beforeBlock (start);

        engine.process (buffer);

        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < n; ++i)
                output[(size_t) c][(size_t) (start + i)] = (double) buffer.getSample (c, i);

        start += n;
    }

    return output;
}

inline std::function<int()> fixedBlocks (int size)
{
    return [size] { return size; };
}

// The dry path modelled from its parts, with a flat tilt: the resampler factory's up/down round
// trip, the two-tap average at the oversampled rate and a first-order allpass that tops the
// delay up to 7 samples. Processed in chunks of 256 as the resampler requires.
template <int F>
std::vector<double> modelDryPath (const std::vector<double>& x)
{
    auto resampler = quality::makeResampler<F, false> (1, 256);
    const double v = 7.0 - (double) resampler->getLatencyInSamples() - 1.0 / (2.0 * F);
    const double a = (1.0 - v) / (1.0 + v);

    std::vector<double> y (x);
    double previous = 0.0, allpassState = 0.0;

    for (size_t start = 0; start < y.size(); start += 256)
    {
        const size_t n = std::min<size_t> (256, y.size() - start);
        double* p = y.data() + start;
        juce::dsp::AudioBlock<double> block (&p, 1, n);
        auto up = resampler->processSamplesUp (block);

        for (size_t j = 0; j < up.getNumSamples(); ++j)
        {
            const double u = up.getSample (0, (int) j);
            up.setSample (0, (int) j, 0.5 * (previous + u));
            previous = u;
        }

        resampler->processSamplesDown (block);

        for (size_t i = 0; i < n; ++i)
        {
            const double out = a * p[i] + allpassState;
            allpassState = p[i] - a * out;
            p[i] = out;
        }
    }

    return y;
}

inline double maxAbsDifference (const std::vector<double>& a, const std::vector<double>& b, size_t from = 0)
{
    double d = 0.0;

    for (size_t i = from; i < std::min (a.size(), b.size()); ++i)
        d = std::max (d, std::abs (a[i] - b[i]));

    return d;
}
} // namespace enginerig
