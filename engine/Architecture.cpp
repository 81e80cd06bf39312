#include "engine/Architecture.h"

#include "engine/FilterSections.h"
#include "engine/Timing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>
#include <type_traits>

namespace staticgui
{
namespace
{
struct Sanitised
{
    double drive, tilt, mix, output, bypass;
};

// Every field the host hands in is made safe the same way wherever it enters: a non-finite value
// takes its neutral value (an infinite drive counts as 0 dB, not as the maximum), then the range
// is enforced.
Sanitised sanitise (const frozen::Settings& s) noexcept
{
    const auto finiteOr = [] (double v, double fallback) { return std::isfinite (v) ? v : fallback; };

    return { std::clamp (finiteOr (s.drive, 0.0), -12.0, 20.0),
             std::clamp (finiteOr (s.tilt, 0.0), -4.5, 4.5),
             std::clamp (finiteOr (s.mix, 1.0), 0.0, 1.0),
             std::clamp (finiteOr (s.output, 0.0), -96.0, 12.0),
             s.bypass ? 1.0 : 0.0 };
}

double gainFromDecibels (double dB) noexcept
{
    return dB > -100.0 ? std::pow (10.0, 0.05 * dB) : 0.0;
}

constexpr double largestFloat = 3.4028234663852886e38;
} // namespace

template <int Q, typename P>
abc::warmtape::Coefficients Architecture<Q, P>::designWetShelf (double rate, bool characterFour) noexcept
{
    // Bilinear transform of (Kz s + w) / (Kp s + w).
    const double omega = characterFour ? 11980.843258502106 : 14137.16694115407;
    const double kz = characterFour ? 1.0441190029805643 : 1.2589254117941673;
    const double kp = characterFour ? 1.0 : 1.1547819846894583;
    const double t = 2.0 * rate;
    const double d = kp * t + omega;

    std::array<abc::warmtape::Coefficients, 1> section {};
    section[0].b0 = (kz * t + omega) / d;
    section[0].b1 = (omega - kz * t) / d;
    section[0].a1 = (omega - kp * t) / d;

    // Unity at 1 kHz, like every other equaliser of the engine, so the shelf adds treble only.
    const auto h = abc::warmtape::response (section, 1000.0, rate);
    const double g = std::hypot (h.real(), h.imag());
    section[0].b0 /= g;
    section[0].b1 /= g;
    return section[0];
}

template <int Q, typename P>
void Architecture<Q, P>::prepare (double newSampleRate, int channels, frozen::Settings settings)
{
    sampleRate = quality::timing::usableRate (newSampleRate);
    channelCount = channels >= 2 ? 2 : 1;
    const auto s = sanitise (settings);

    kernel.prepare (sampleRate, channelCount, { s.drive, s.tilt });

    // The dry reference, the host's latency report and the bypass crossfade all assume seven
    // samples; a framework whose half-band stages moved would silently misalign them.
    if (kernel.naturalLatency != 7)
        throw std::runtime_error ("Accepted backend no longer has seven-sample latency");

    dryReference.prepare (sampleRate, channelCount, 7);

    mixRamp.length = quality::timing::samplesIn (0.05, sampleRate);
    outputRamp.length = quality::timing::samplesIn (0.02, sampleRate);
    bypassRamp.length = quality::timing::samplesIn (0.01, sampleRate);
    snapOutputStage (s.mix, s.output, s.bypass);

    outputFilters.prepare (sampleRate, s.mix);

    // First-order allpasses with their corner at 12 Hz (bilinear pre-warp).
    const double k = std::tan (12.0 * juce::MathConstants<double>::pi / sampleRate);
    for (auto& a : alignment)
        a = { (1.0 - k) / (1.0 + k), 0.0 };

    wetShelf = designWetShelf (sampleRate, false);
    wetShelfState[0] = wetShelfState[1] = 0.0;
}

template <int Q, typename P>
void Architecture<Q, P>::restart (frozen::Settings settings) noexcept
{
    const auto s = sanitise (settings);
    kernel.restart ({ s.drive, s.tilt });
    dryReference.resetState (1.0);
    snapOutputStage (s.mix, s.output, s.bypass);
    outputFilters.restart (s.mix);
    clearOutputStageState();
}

template <int Q, typename P>
void Architecture<Q, P>::setTargets (frozen::Settings settings) noexcept
{
    const auto s = sanitise (settings);
    kernel.setTargets ({ s.drive, s.tilt });
    mixRamp.setTarget (s.mix);
    outputRamp.setTarget (s.output);
    bypassRamp.setTarget (s.bypass);
}

template <int Q, typename P>
void Architecture<Q, P>::reset() noexcept
{
    kernel.resetState (1.0);
    dryReference.resetState (1.0);
    outputFilters.reset();
    clearOutputStageState();
}

template <int Q, typename P>
void Architecture<Q, P>::configureLab (int newCharacter, int noiseMode, bool newWetEq)
{
    character = std::clamp (newCharacter, 0, 4);
    wetEq = newWetEq;
    wetShelf = designWetShelf (sampleRate, character == 4);
    kernel.configureLab (character, noiseMode);
}

template <int Q, typename P>
void Architecture<Q, P>::setNoiseMode (int mode) noexcept
{
    kernel.noiseScale = mode == 1 ? 1.0 : (mode == 2 ? 100.0 : 0.0);
}

template <int Q, typename P>
double Architecture<Q, P>::resamplerLatency() const noexcept
{
    if (kernel.channelCount < 1 || kernel.channels[0].resampler == nullptr)
        return 0.0;

    return (double) kernel.channels[0].resampler->getLatencyInSamples();
}

template <int Q, typename P>
void Architecture<Q, P>::snapOutputStage (double mix, double output, double bypass) noexcept
{
    mixRamp.snap (mix);
    outputRamp.snap (output);
    bypassRamp.snap (bypass);
    outputDb = output;
    outputGain = gainFromDecibels (output);
}

template <int Q, typename P>
void Architecture<Q, P>::clearOutputStageState() noexcept
{
    for (auto& a : alignment)
        a.state = 0.0;

    wetShelfState[0] = wetShelfState[1] = 0.0;
}

template <int Q, typename P>
void Architecture<Q, P>::recoverFromFault() noexcept
{
    kernel.resetState (0.0);      // the wet path fades in again over 5 ms
    dryReference.resetState (1.0); // the dry path restarts at full level
    outputFilters.reset();
    clearOutputStageState();
}

template <int Q, typename P>
template <typename T>
void Architecture<Q, P>::processBuffer (juce::AudioBuffer<T>& buffer) noexcept
{
    juce::ScopedNoDenormals noDenormals;

    const int numChannels = std::min (buffer.getNumChannels(), channelCount);
    const int numSamples = buffer.getNumSamples();

    if (numChannels <= 0 || numSamples <= 0)
        return;

    double* wetPointers[2] = { wetBuffer[0], wetBuffer[1] };
    double* dryPointers[2] = { dryBuffer[0], dryBuffer[1] };

    for (int start = 0; start < numSamples; start += capacity)
    {
        const int n = std::min (capacity, numSamples - start);
        bool fault = false;

        for (int c = 0; c < numChannels; ++c)
        {
            const T* input = buffer.getReadPointer (c, start);

            for (int i = 0; i < n; ++i)
            {
                double x = (double) input[i];

                if (! frozen::sections::allFinite (x))
                {
                    x = 0.0;
                    fault = true;
                }

                wetBuffer[c][i] = x;
            }

            std::copy (wetBuffer[c], wetBuffer[c] + n, dryBuffer[c]);
        }

        // Two-channel views on the fixed buffers: the framework keeps up to 32 channel pointers
        // inside the buffer object, so these allocate nothing.
        juce::AudioBuffer<double> wetView (wetPointers, numChannels, n);
        juce::AudioBuffer<double> dryView (dryPointers, numChannels, n);

        // The kernel first: the dry reference follows the frames it has just computed.
        kernel.processBuffer (wetView);
        dryReference.process (dryView, kernel);

        T* outputs[2] = { buffer.getWritePointer (0, start), numChannels > 1 ? buffer.getWritePointer (1, start) : nullptr };
        const double b0 = wetShelf.b0, b1 = wetShelf.b1, a1 = wetShelf.a1;

        for (int i = 0; i < n; ++i)
        {
            const double mix = mixRamp.next();
            const double level = outputRamp.next();
            const double bypass = bypassRamp.next();

            if (! (level == outputDb))
            {
                outputDb = level;
                outputGain = gainFromDecibels (level);
            }

            outputFilters.advance (mix);

            const double dryWeight = 1.0 - mix;
            const double t = std::min (mix / 0.01, 1.0);
            const double smooth = (3.0 - 2.0 * t) * t * t;
            const double keep = 1.0 - bypass;

            for (int c = 0; c < numChannels; ++c)
            {
                const double dry = dryBuffer[c][i];
                double wet = wetBuffer[c][i];

                if (character >= 3)
                {
                    const double y = b0 * wet + wetShelfState[c];
                    const double next = b1 * wet - a1 * y;

                    if (frozen::sections::allFinite (y, next))
                    {
                        wetShelfState[c] = next;
                        wet = y;
                    }
                    else
                    {
                        wetShelfState[c] = 0.0;
                        wet = 0.0;
                        fault = true;
                    }
                }

                // The wet EQ always runs so that switching it on never starts from stale state.
                const double equalised = outputFilters.processWet (wet, c);
                if (wetEq)
                    wet = equalised;

                // The output level belongs to the wet path only: at mix 0 and on bypass the dry
                // signal passes at unity whatever the output dial says.
                const double w = wet * outputGain;
                double m = mix == 0.0 ? dry : (mix == 1.0 ? w : dryWeight * dry + mix * w);

                if (character >= 2)
                {
                    auto& wa = alignment[c];
                    const double yw = wa.coefficient * w + wa.state;
                    wa.state = wa.coefficient * yw - w;

                    auto& da = alignment[2 + c];
                    const double yd = da.coefficient * dry + da.state;
                    da.state = da.coefficient * yd - dry;

                    if (mix > 0.0)
                        m = m + (dryWeight * yd + mix * yw - m) * smooth;
                }

                m = outputFilters.processBlend (m, mix, c);

                const double o = bypass == 1.0 ? dry : (bypass == 0.0 ? m : keep * m + bypass * dry);

                // Tested before the conversion: a double beyond the float range has no float value.
                bool bad = ! frozen::sections::allFinite (o);
                if constexpr (std::is_same_v<T, float>)
                    bad = bad || std::abs (o) > largestFloat;

                fault = fault || bad;
                outputs[c][i] = fault ? T (0) : static_cast<T> (o);
            }
        }

        if (fault || ! outputFilters.healthy())
        {
            // Every channel of the host buffer, not only the processed ones: the framework's
            // range clear.
            buffer.clear (start, n);
            recoverFromFault();
        }
    }
}

template class Architecture<0, quality::NoProbe>;
template class Architecture<1, quality::NoProbe>;

template void Architecture<0, quality::NoProbe>::processBuffer (juce::AudioBuffer<float>&) noexcept;
template void Architecture<0, quality::NoProbe>::processBuffer (juce::AudioBuffer<double>&) noexcept;
template void Architecture<1, quality::NoProbe>::processBuffer (juce::AudioBuffer<float>&) noexcept;
template void Architecture<1, quality::NoProbe>::processBuffer (juce::AudioBuffer<double>&) noexcept;
} // namespace staticgui
