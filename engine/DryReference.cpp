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

template <int F, bool S>
template <typename Kernel>
void DryReference<F, S>::process (juce::AudioBuffer<double>& buffer, const Kernel& kernel) noexcept
{
    const int n = buffer.getNumSamples();
    const int numChannels = std::min (buffer.getNumChannels(), channelCount);

    if (n <= 0 || numChannels <= 0 || resampler == nullptr)
        return;

    juce::ScopedNoDenormals noDenormals;
    double* const* data = buffer.getArrayOfWritePointers();

    // The tilt stages run both channels side by side in lanes, or one on a double. Non-finite
    // values are tested once per chunk: a fault silences the whole chunk and resets the state,
    // so values computed after it never reach the output.
    const bool stereo = numChannels == 2;
    double* const channelData[2] = { data[0], data[numChannels - 1] };
    const double* const channelInput[2] = { data[0], data[numChannels - 1] };
    const int stride = kernel.frameStride;
    auto& a = channels[0];
    auto& b = channels[1];

    bool fault = ! (stereo ? lanes::sumsFinite (lanes::tiltForwardChunk<lanes::Pair> (channelInput, channelData, n, kernel.frames, stride, a.tiltState, b.tiltState))
                           : lanes::sumsFinite (lanes::tiltForwardChunk<double> (channelInput, channelData, n, kernel.frames, stride, a.tiltState, b.tiltState)));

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

    const bool outputFinite = stereo ? lanes::sumsFinite (lanes::tiltInverseChunk<lanes::Pair> (channelInput, channelData, n, kernel.frames, stride, allpass, true,
                                                                                                a.allpassState, b.allpassState, a.inverseTiltState,
                                                                                                b.inverseTiltState, fade, fadeStep))
                                     : lanes::sumsFinite (lanes::tiltInverseChunk<double> (channelInput, channelData, n, kernel.frames, stride, allpass, true,
                                                                                           a.allpassState, b.allpassState, a.inverseTiltState,
                                                                                           b.inverseTiltState, fade, fadeStep));
    fault = fault || ! outputFinite;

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
