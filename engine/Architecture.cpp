#include "engine/Architecture.h"

#include "engine/FilterLanes.h"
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

// The output stage over one chunk of the wet and dry buffers: wet shelf, wet EQ, output gain,
// mix, alignment allpasses, mix high-pass and bypass, both channels side by side in lanes
// (V = lanes::Pair) or one on a double. The ramps and everything else shared by the channels move
// once per sample. The filters run unguarded and the non-finite test is one sum per lane over the
// chunk: any fault silences the whole chunk and resets every state, so what was computed after
// it never reaches the output. Returns true on a fault.
template <int Q, typename P>
template <typename V, typename T>
bool Architecture<Q, P>::mixChunk (T* const* outputs, int n) noexcept
{
    using quality::lanes::gather;
    using quality::lanes::scatter;
    using quality::lanes::select;

    const int last = quality::lanes::width<V> - 1;
    auto& filtersA = outputFilters.channels[0];
    auto& filtersB = outputFilters.channels[last > 0 ? 1 : 0];
    const quality::lanes::Biquad<V> shelfSection (wetShelf);
    const quality::lanes::Biquad<V> bell (outputFilters.bell);
    const quality::lanes::Biquad<V> shelf (outputFilters.shelf);
    V wetShelfLanes = gather<V> (wetShelfState[0], wetShelfState[last]);
    V bell1 = gather<V> (filtersA.bell.s1, filtersB.bell.s1), bell2 = gather<V> (filtersA.bell.s2, filtersB.bell.s2);
    V shelf1 = gather<V> (filtersA.shelf.s1, filtersB.shelf.s1), shelf2 = gather<V> (filtersA.shelf.s2, filtersB.shelf.s2);
    V high1 = gather<V> (filtersA.highpass.s1, filtersB.highpass.s1), high2 = gather<V> (filtersA.highpass.s2, filtersB.highpass.s2);
    V wetAlignment = gather<V> (alignment[0].state, alignment[last].state);
    V dryAlignment = gather<V> (alignment[2].state, alignment[2 + last].state);
    const V wetAlignmentCoefficient = gather<V> (alignment[0].coefficient, alignment[last].coefficient);
    const V dryAlignmentCoefficient = gather<V> (alignment[2].coefficient, alignment[2 + last].coefficient);
    V nonFinite {};
    auto beyondFloat = V {} < V {}; // false in every lane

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

        const V dry = gather<V> (dryBuffer[0][i], dryBuffer[last][i]);
        V wet = gather<V> (wetBuffer[0][i], wetBuffer[last][i]);

        if (character >= 3)
        {
            wet = frozen::sections::firstOrderUnguarded (wet, shelfSection, wetShelfLanes);
            nonFinite = nonFinite + ((wet - wet) + (wetShelfLanes - wetShelfLanes));
        }

        // The wet EQ always runs so that switching it on never starts from stale state.
        V equalised = frozen::sections::secondOrderUnguarded (wet, bell, bell1, bell2);
        nonFinite = nonFinite + ((equalised - equalised) + (bell1 - bell1) + (bell2 - bell2));
        equalised = frozen::sections::secondOrderUnguarded (equalised, shelf, shelf1, shelf2);
        nonFinite = nonFinite + ((equalised - equalised) + (shelf1 - shelf1) + (shelf2 - shelf2));

        if (wetEq)
            wet = equalised;

        // The output level belongs to the wet path only: at mix 0 and on bypass the dry signal
        // passes at unity whatever the output dial says.
        const V w = wet * outputGain;
        V m = mix == 0.0 ? dry : (mix == 1.0 ? w : dryWeight * dry + mix * w);

        if (character >= 2)
        {
            const V yw = wetAlignmentCoefficient * w + wetAlignment;
            wetAlignment = wetAlignmentCoefficient * yw - w;

            const V yd = dryAlignmentCoefficient * dry + dryAlignment;
            dryAlignment = dryAlignmentCoefficient * yd - dry;

            if (mix > 0.0)
                m = m + (dryWeight * yd + mix * yw - m) * smooth;
        }

        // The mix high-pass, faded in by a smoothstep of the mix below 0.01; at mix 0 (or a
        // non-finite mix) the input passes unchanged while the high-pass keeps running.
        const quality::lanes::Biquad<V> highpass (outputFilters.highpass);
        const V y = frozen::sections::secondOrderUnguarded (m, highpass, high1, high2);
        nonFinite = nonFinite + ((y - y) + (high1 - high1) + (high2 - high2));
        double weight = 0.0;

        if (frozen::OutputFilters::blendWeight (mix, weight))
        {
            m = m + (y - m) * weight;
            nonFinite = nonFinite + (m - m);
        }
        else
        {
            m = select ((m - m) == 0.0, m, V {});
        }

        const V o = bypass == 1.0 ? dry : (bypass == 0.0 ? m : keep * m + bypass * dry);
        nonFinite = nonFinite + (o - o);

        // A double beyond the float range has no float value: such lanes write 0 (the chunk is
        // silenced anyway).
        V written = o;

        if constexpr (std::is_same_v<T, float>)
        {
            const auto large = quality::lanes::absolute (o) > largestFloat;
            beyondFloat = beyondFloat | large;
            written = select (large, V {}, o);
        }

        double values[2] {};
        scatter (written, values[0], values[1]);
        outputs[0][i] = static_cast<T> (values[0]);
        outputs[last][i] = static_cast<T> (values[last]);
    }

    scatter (wetShelfLanes, wetShelfState[0], wetShelfState[last]);
    scatter (bell1, filtersA.bell.s1, filtersB.bell.s1);
    scatter (bell2, filtersA.bell.s2, filtersB.bell.s2);
    scatter (shelf1, filtersA.shelf.s1, filtersB.shelf.s1);
    scatter (shelf2, filtersA.shelf.s2, filtersB.shelf.s2);
    scatter (high1, filtersA.highpass.s1, filtersB.highpass.s1);
    scatter (high2, filtersA.highpass.s2, filtersB.highpass.s2);
    scatter (wetAlignment, alignment[0].state, alignment[last].state);
    scatter (dryAlignment, alignment[2].state, alignment[2 + last].state);

    return quality::lanes::any (beyondFloat) || ! quality::lanes::sumsFinite (nonFinite);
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

        T* outputs[2] = { buffer.getWritePointer (0, start), buffer.getWritePointer (numChannels - 1, start) };

        if (numChannels == 2)
            fault = mixChunk<quality::lanes::Pair> (outputs, n) || fault;
        else
            fault = mixChunk<double> (outputs, n) || fault;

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
