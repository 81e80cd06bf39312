#include "engine/DryReference.h"

#include "engine/FilterSections.h"
#include "engine/Kernel.h"
#include "engine/ResamplerFactory.h"
#include "engine/FilterLanes.h"
#include "engine/Timing.h"

#include <algorithm>
#include <cmath>

namespace quality
{
template <int F, bool S>
void DryReference<F, S>::prepare (double sampleRate, int channels, int newLatency)
{
    channelCount = channels >= 2 ? 2 : 1;
    latency = newLatency;

    resampler = makeResampler<F, false> (channelCount, capacity);

    // The resampler delays by o samples and the two-tap average by half a sub-sample; the allpass
    // adds the rest up to the whole-sample latency, exactly as the kernel's allpass does.
    const double o = (double) resampler->getLatencyInSamples();
    allpass = Allpass::delaying (timing::fractionalPadding (latency, o, F));

    fadeStep = timing::faultFadeStep (sampleRate);

    resetState (1.0);
}

template <int F, bool S>
void DryReference<F, S>::resetState (double newFade) noexcept
{
    if (resampler != nullptr)
        resampler->reset();

    for (auto& ch : channels)
        ch = Channel {};

    fade = newFade;
}

// Both channels run side by side in lanes (V = lanes::Pair) through the tilt stages, one channel
// on a double. Non-finite values are tested once per chunk: a fault silences the whole chunk and
// resets the state, so values computed after it never reach the output.
template <int F, bool S>
template <typename V, typename Kernel>
bool DryReference<F, S>::tiltForward (double* const* data, int n, const Kernel& kernel) noexcept
{
    auto& a = channels[0];
    auto& b = channels[1];
    double* const xA = data[0];
    double* const xB = data[lanes::width<V> - 1];
    const int stride = kernel.frameStride;
    V state[4];
    lanes::gatherStates (state, a.tiltState, b.tiltState);
    lanes::Tilt<V> tilt (kernel.frames[0].forwardTilt);
    V nonFinite {};

    for (int k = 0; k < n; ++k)
    {
        if (stride != 0)
            tilt = lanes::Tilt<V> (kernel.frames[k].forwardTilt);

        const V x = lanes::gather<V> (xA[k], xB[k]);
        const V y = lanes::tiltCascade (x, tilt, state);
        nonFinite = nonFinite + ((x - x) + (y - y));
        lanes::scatter (y, xA[k], xB[k]);
    }

    lanes::scatterStates (state, a.tiltState, b.tiltState);
    return ! lanes::sumsFinite (nonFinite);
}

template <int F, bool S>
template <typename V, typename Kernel>
bool DryReference<F, S>::tiltInverse (double* const* data, int n, const Kernel& kernel) noexcept
{
    auto& a = channels[0];
    auto& b = channels[1];
    double* const xA = data[0];
    double* const xB = data[lanes::width<V> - 1];
    const int stride = kernel.frameStride;
    const typename lanes::Tilt<V>::Section delay { allpass.b0, allpass.b1, allpass.a1 };
    V allpassState = lanes::gather<V> (a.allpassState, b.allpassState);
    V state[4];
    lanes::gatherStates (state, a.inverseTiltState, b.inverseTiltState);
    lanes::Tilt<V> inverse (kernel.frames[0].inverseTilt);
    V nonFinite {};
    double level = fade;

    for (int k = 0; k < n; ++k)
    {
        if (stride != 0)
            inverse = lanes::Tilt<V> (kernel.frames[k].inverseTilt);

        level = std::min (1.0, level + fadeStep);
        V d = frozen::sections::firstOrderUnguarded (lanes::gather<V> (xA[k], xB[k]), delay, allpassState);
        d = lanes::tiltCascade (d, inverse, state);
        nonFinite = nonFinite + (d - d);
        lanes::scatter (level * d, xA[k], xB[k]);
    }

    fade = level;
    lanes::scatter (allpassState, a.allpassState, b.allpassState);
    lanes::scatterStates (state, a.inverseTiltState, b.inverseTiltState);
    return ! lanes::sumsFinite (nonFinite);
}

template <int F, bool S>
template <typename Kernel>
void DryReference<F, S>::process (juce::AudioBuffer<double>& buffer, const Kernel& kernel) noexcept
{
    const int n = buffer.getNumSamples();
    const int numChannels = std::min (buffer.getNumChannels(), channelCount);

    if (n <= 0 || numChannels <= 0 || resampler == nullptr)
        return;

    juce::ScopedNoDenormals noDenormals;
    const bool stereo = numChannels == 2;
    double* const* data = buffer.getArrayOfWritePointers();

    bool fault = stereo ? tiltForward<lanes::Pair> (data, n, kernel) : tiltForward<double> (data, n, kernel);

    const juce::dsp::AudioBlock<double> block (data, (size_t) numChannels, (size_t) n);
    auto up = resampler->processSamplesUp (block);
    const int subSamples = (int) up.getNumSamples();

    // The two-tap average, from the end backwards so that each step still reads the sub-sample
    // before it unchanged and the loop vectorises.
    for (int c = 0; c < numChannels; ++c)
    {
        double* u = up.getChannelPointer ((size_t) c);
        const double last = u[subSamples - 1];

        for (int j = subSamples - 1; j > 0; --j)
            u[j] = 0.5 * u[j - 1] + 0.5 * u[j];

        u[0] = 0.5 * channels[c].previousSubSample + 0.5 * u[0];
        channels[c].previousSubSample = last;
    }

    juce::dsp::AudioBlock<double> out (data, (size_t) numChannels, (size_t) n);
    resampler->processSamplesDown (out);

    fault = (stereo ? tiltInverse<lanes::Pair> (data, n, kernel) : tiltInverse<double> (data, n, kernel)) || fault;

    // A section whose state went bad on the chunk's last sample has not shown it in the output yet.
    for (int c = 0; c < numChannels; ++c)
    {
        const auto& ch = channels[c];
        fault = fault || ! frozen::sections::allFinite (ch.allpassState);

        for (int i = 0; i < 4; ++i)
            fault = fault || ! frozen::sections::allFinite (ch.tiltState[i], ch.inverseTiltState[i]);
    }

    if (fault)
    {
        buffer.clear();
        resetState (0.0);
    }
}

template class DryReference<16, false>;
template class DryReference<4, false>;

template void DryReference<16, false>::process (juce::AudioBuffer<double>&, const Kernel<16, true, false, NoProbe>&) noexcept;
template void DryReference<4, false>::process (juce::AudioBuffer<double>&, const Kernel<4, true, false, NoProbe>&) noexcept;
} // namespace quality
