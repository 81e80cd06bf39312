#include "engine/DryReference.h"

#include "engine/FilterSections.h"
#include "engine/Kernel.h"
#include "engine/ResamplerFactory.h"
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

template <int F, bool S>
template <typename Kernel>
void DryReference<F, S>::process (juce::AudioBuffer<double>& buffer, const Kernel& kernel) noexcept
{
    const int n = buffer.getNumSamples();
    const int numChannels = std::min (buffer.getNumChannels(), channelCount);

    if (n <= 0 || numChannels <= 0 || resampler == nullptr)
        return;

    juce::ScopedNoDenormals noDenormals;
    bool fault = false;
    const int stride = kernel.frameStride;
    double* const* data = buffer.getArrayOfWritePointers();

    for (int c = 0; c < numChannels; ++c)
    {
        auto& ch = channels[c];
        double* x = data[c];

        for (int k = 0; k < n; ++k)
        {
            double value = x[k];

            if (! frozen::sections::allFinite (value))
            {
                value = 0.0;
                fault = true;
            }

            x[k] = frozen::sections::firstOrderCascade (value, kernel.frames[k * stride].forwardTilt, ch.tiltState, fault);
        }
    }

    const juce::dsp::AudioBlock<double> block (data, (size_t) numChannels, (size_t) n);
    auto up = resampler->processSamplesUp (block);
    const int subSamples = (int) up.getNumSamples();

    for (int c = 0; c < numChannels; ++c)
    {
        double* u = up.getChannelPointer ((size_t) c);
        double previous = channels[c].previousSubSample;

        for (int j = 0; j < subSamples; ++j)
        {
            const double current = u[j];
            u[j] = 0.5 * previous + 0.5 * current;
            previous = current;
        }

        channels[c].previousSubSample = previous;
    }

    juce::dsp::AudioBlock<double> out (data, (size_t) numChannels, (size_t) n);
    resampler->processSamplesDown (out);

    const double startFade = fade;
    double level = startFade;

    for (int c = 0; c < numChannels; ++c)
    {
        auto& ch = channels[c];
        double* x = data[c];
        level = startFade;

        for (int k = 0; k < n; ++k)
        {
            level = std::min (1.0, level + fadeStep);
            double d = frozen::sections::firstOrder (x[k], allpass, ch.allpassState, fault);
            d = frozen::sections::firstOrderCascade (d, kernel.frames[k * stride].inverseTilt, ch.inverseTiltState, fault);
            x[k] = fault ? 0.0 : level * d;
        }
    }

    fade = level;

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
