#pragma once

#include "engine/TiltDesigner.h"
#include "engine/Timing.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <memory>

namespace quality
{
// The latency-matched dry signal that the engine mixes with the saturated one and crossfades to
// on bypass. It runs the kernel's linear path without any of its gain, equaliser, detector,
// noise or nonlinearity: the same forward tilt, a resampler with the kernel's stages, the
// small-signal limit of the kernel's ADAA clipper (a two-tap average at the oversampled rate),
// the same fractional-delay allpass and the same inverse tilt, frame by frame with the frames the
// kernel has just computed for the chunk. At mix 0 the engine therefore returns a unity-gain copy
// of the input, delayed by exactly the kernel's latency and with the kernel's phase response.
//
// Only (F = 16 or 4, false) exists; the switch is kept for the callers' type names. Members are
// public so tests can look at the state the engine relies on.
template <int F, bool Switch>
class DryReference
{
public:
    static_assert (F == 16 || F == 4, "the dry reference exists at 16x and 4x only");

    static constexpr int factor = F;
    static constexpr int capacity = 256; // largest chunk the resampler is prepared for

    struct Channel
    {
        double tiltState[4] {};
        double inverseTiltState[4] {};
        double allpassState = 0.0;
        double previousSubSample = 0.0; // memory of the two-tap average
    };

    // {b0, b1, a1} = {a, 1, a}: (a + z^-1) / (1 + a z^-1), the kernel's allpass.
    using Allpass = timing::FractionalDelayAllpass;

    DryReference() noexcept = default;

    DryReference (const DryReference&) = delete;
    DryReference& operator= (const DryReference&) = delete;

    // Creates the resampler (the only allocation), designs the allpass that tops the resampler's
    // latency up to `latency` samples, and clears all state at full level.
    void prepare (double sampleRate, int channels, int latency);

    // Turns the buffer (at most 256 samples) into the dry reference in place, reading the frames
    // of the chunk `kernel` has just processed: call it right after the kernel's processBuffer
    // on a buffer of the same length. A non-finite value anywhere silences every channel of the
    // buffer, resets the state and fades in again over 5 ms.
    template <typename Kernel>
    void process (juce::AudioBuffer<double>& buffer, const Kernel& kernel) noexcept;

    // Resets the resampler, clears every state of both slots and sets the output fade.
    void resetState (double fade) noexcept;

    std::unique_ptr<juce::dsp::Oversampling<double>> resampler;
    Channel channels[2];
    Allpass allpass;
    int channelCount = 0;
    int latency = 0;
    double fade = 1.0;
    double fadeStep = 1.0;
};

using DryReference16 = DryReference<16, false>;
using DryReference4 = DryReference<4, false>;

extern template class DryReference<16, false>;
extern template class DryReference<4, false>;
} // namespace quality
