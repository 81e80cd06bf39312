#include "engine/Kernel.h"

#include "engine/FilterSections.h"
#include "engine/KernelShapes.h"
#include "engine/ResamplerFactory.h"
#include "engine/Timing.h"

#include <algorithm>
#include <cmath>

namespace quality
{
namespace
{
// Level detector: the level is clamped to this range in dB, and the gain is
// exp((level + detectorPivot) * detectorSlope), 1 at the pivot.
constexpr double detectorFloor = -48.610832293459595;
constexpr double detectorCeiling = -10.468392077397484;
constexpr double detectorPivot = 42.0100643308021;
constexpr double detectorSlope = -0.0021766876265727785;
constexpr double detectorAttackSeconds = 5e-5;
constexpr double detectorReleaseSeconds = 0.21477234997794153;

// Noise: the envelope follows the level up to this cap; the amplitude is scaled back by the
// post-gain relative to the one at drive amount 50, so the noise floor does not follow the
// drive's make-up gain.
constexpr double noiseEnvelopeCap = 0.0036;
constexpr double noiseReferencePostGain = 0.37734786964746114;
constexpr double noiseLevel = 6.483e-05;
constexpr double uniformToUnitVariance = 3.4641016151377544; // sqrt(12)
constexpr double twoToMinus32 = 1.0 / 4294967296.0;

constexpr double characterBias = -0.06;

constexpr int chunkCapacity = 256;

inline std::uint32_t xorshift (std::uint32_t s) noexcept
{
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return s;
}


} // namespace

template <int F, bool S1, bool S2, typename P>
void Kernel<F, S1, S2, P>::prepare (double newSampleRate, int channelsWanted, frozen::modelc::Settings settings)
{
    sampleRate = timing::usableRate (newSampleRate);
    settings = frozen::modelc::sanitised (settings);
    channelCount = channelsWanted >= 2 ? 2 : 1;

    for (int c = 0; c < channelCount; ++c)
    {
        auto& ch = channels[c];
        ch.resampler = makeResampler<F, false> (1, chunkCapacity);
        ch.envelopeAttack = std::exp (-1.0 / (0.001 * sampleRate));
        ch.envelopeRelease = std::exp (-1.0 / (0.2185 * sampleRate));
        ch.noiseRateScale = std::sqrt (sampleRate * F / 48000.0);
        ch.noiseSeed = c == 0 ? firstNoiseSeed : secondNoiseSeed;
        ch.noiseState = ch.noiseSeed;
        ch.noiseEnvelope = 0.0;
    }

    // The clipper's two-tap average adds half a sub-sample; the allpass tops the rest up to
    // the next whole sample so that the dry path can match it exactly.
    const double resamplerLatency = (double) channels[0].resampler->getLatencyInSamples();
    naturalLatency = (int) std::ceil (resamplerLatency + 1.0 / (2.0 * F));
    fractionalDelay = timing::fractionalPadding (naturalLatency, resamplerLatency, F);
    allpass = Allpass::delaying (fractionalDelay);

    fadeStep = timing::faultFadeStep (sampleRate);

    warmTape = abc::warmtape::design (F * sampleRate);

    const int decimation = std::max (1, timing::wholeSamples (std::round (sampleRate / 24000.0)));

    for (auto& ch : channels)
    {
        ch.detectorDecimation = decimation;
        ch.detectorRate = sampleRate / decimation;
        ch.detectorAttack = std::exp (-1.0 / (ch.detectorRate * detectorAttackSeconds));
        ch.detectorRelease = std::exp (-1.0 / (ch.detectorRate * detectorReleaseSeconds));
        ch.detectorLevel = restingDetectorLevel;
        ch.detectorGain = restingDetectorGain;
        ch.detectorCountdown = 0;
    }

    driveRamp.length = timing::samplesIn (0.02, sampleRate);
    tiltRamp.length = timing::samplesIn (0.025, sampleRate);
    tiltDesigner.prepare (sampleRate);
    snapControls (settings);

    controlInterval = std::max (1, timing::samplesIn (0.001, sampleRate));
    controlCountdown = 0;

    resetState (1.0);
}

template <int F, bool S1, bool S2, typename P>
void Kernel<F, S1, S2, P>::restart (frozen::modelc::Settings settings) noexcept
{
    snapControls (frozen::modelc::sanitised (settings));

    for (auto& s : tiltIncrement.sections)
        s = { 0.0, 0.0, 0.0 };
    tiltIncrement.gain = 0.0;

    controlCountdown = 0;
    frameStride = 1;
    resetState (1.0);
}

template <int F, bool S1, bool S2, typename P>
void Kernel<F, S1, S2, P>::snapControls (frozen::modelc::Settings settings) noexcept
{
    driveRamp.snap (settings.drive);
    tiltRamp.snap (settings.tilt);
    framedDrive = settings.drive;
    const auto gains = driveGains (settings.drive, character);
    preGain = gains.preGain;
    postGain = gains.postGain;
    currentTilt = targetTilt = tiltDesigner.design (settings.tilt);
    designedTilt = settings.tilt;
}

template <int F, bool S1, bool S2, typename P>
void Kernel<F, S1, S2, P>::setTargets (frozen::modelc::Settings settings) noexcept
{
    settings = frozen::modelc::sanitised (settings);
    driveRamp.setTarget (settings.drive);
    tiltRamp.setTarget (settings.tilt);
}

template <int F, bool S1, bool S2, typename P>
void Kernel<F, S1, S2, P>::configureLab (int newCharacter, int noiseMode)
{
    character = std::clamp (newCharacter, 0, 4);
    warmTape = characterlab::design (F * sampleRate, character);
    noiseScale = noiseMode == 1 ? 1.0 : (noiseMode == 2 ? 100.0 : 0.0);

    // The bias makes the saturator asymmetric; subtracting its output at the bias and dividing
    // by its slope there keeps zero in, zero out and unit small-signal gain.
    bias = character != 0 ? characterBias : 0.0;
    biasOutput = shapes::saturate (bias);
    biasSlopeInverse = 1.0 / shapes::saturateSlope (bias);
}

template <int F, bool S1, bool S2, typename P>
void Kernel<F, S1, S2, P>::resetState (double newFade) noexcept
{
    for (auto& ch : channels)
    {
        if (ch.resampler != nullptr)
            ch.resampler->reset();

        ch.previousInput = 0.0;
        std::fill (std::begin (ch.tiltState), std::end (ch.tiltState), 0.0);
        std::fill (std::begin (ch.inverseTiltState), std::end (ch.inverseTiltState), 0.0);
        ch.allpassState = 0.0;

        for (auto& s : ch.preEqState)
            s[0] = s[1] = 0.0;

        std::fill (std::begin (ch.postEqState), std::end (ch.postEqState), 0.0);
        ch.detectorLevel = restingDetectorLevel;
        ch.detectorGain = restingDetectorGain;
        ch.detectorCountdown = 0;
        ch.noiseState = ch.noiseSeed;
        ch.noiseEnvelope = 0.0;
    }

    fade = newFade;
}

// The sub-sample stage of one channel over a whole chunk, in place on the resampler's buffer.
//
// It runs as passes over the chunk rather than one long loop: the filters and the clipper carry
// state from sub-sample to sub-sample, the saturator does not. Kept in one loop, the saturator's
// two divisions sit at the end of a long dependency chain per sub-sample and stall the filters;
// in a pass of its own it has no dependencies between sub-samples and vectorises. The order of
// the operations on each value is unchanged.
//
// Noise is a template switch so the loop carries no per-sample test for it. Returns true when a
// value went non-finite. Such a chunk is silenced and the state reset afterwards, so values
// computed after the fault never reach the output and are not zeroed one by one here.
template <int F, bool S1, bool S2, typename P>
template <bool WithNoise>
bool Kernel<F, S1, S2, P>::runOversampled (Channel& ch, double* sub, int count) noexcept
{
    const int stride = frameStride;

    // Pass 1: pre Warm Tape, pre-gain and detector gain, noise: the clipper input.
    {
        const auto& pre = warmTape.pre;
        double s00 = ch.preEqState[0][0], s01 = ch.preEqState[0][1];
        double s10 = ch.preEqState[1][0], s11 = ch.preEqState[1][1];
        double s20 = ch.preEqState[2][0], s21 = ch.preEqState[2][1];
        double s30 = ch.preEqState[3][0], s31 = ch.preEqState[3][1];
        std::uint32_t noise = ch.noiseState;

        for (int k = 0; k < count; ++k)
        {
            const Frame& frame = frames[k * stride];
            const double detectorGain = ch.detectorGains[k];
            [[maybe_unused]] const double noiseAmplitude = WithNoise ? ch.noiseAmplitude[k] : 0.0;
            double* const block = sub + k * F;

            for (int j = 0; j < F; ++j)
            {
                double y = frozen::sections::secondOrderUnguarded (block[j], pre[0], s00, s01);
                y = frozen::sections::secondOrderUnguarded (y, pre[1], s10, s11);
                y = frozen::sections::secondOrderUnguarded (y, pre[2], s20, s21);
                y = frozen::sections::secondOrderUnguarded (y, pre[3], s30, s31);

                double x = y * frame.preGains[(size_t) j] * detectorGain;

                if constexpr (WithNoise)
                {
                    noise = xorshift (noise);
                    x += ((double) noise * twoToMinus32 - 0.5) * uniformToUnitVariance * noiseAmplitude;
                }

                block[j] = x;
            }
        }

        ch.preEqState[0][0] = s00; ch.preEqState[0][1] = s01;
        ch.preEqState[1][0] = s10; ch.preEqState[1][1] = s11;
        ch.preEqState[2][0] = s20; ch.preEqState[2][1] = s21;
        ch.preEqState[3][0] = s30; ch.preEqState[3][1] = s31;
        ch.noiseState = noise;
    }

    // Pass 2: ADAA clipper, post Warm Tape, post-gain: the saturator input.
    bool bad = false;
    bool beyondKnee = false;
    {
        const double kneeInput = shapes::saturatorKnee;
        const double localBias = character != 0 ? bias : 0.0;
        const auto& post4 = warmTape.post[0];
        const auto& post5 = warmTape.post[1];
        double p40 = ch.postEqState[0], p50 = ch.postEqState[1], p51 = ch.postEqState[2];
        double previous = ch.previousInput;

        for (int k = 0; k < count; ++k)
        {
            const Frame& frame = frames[k * stride];
            const double* const block = sub + k * F;
            double* const into = saturatorInput + k * F;

            for (int j = 0; j < F; ++j)
            {
                const double x = block[j];
                const double v = shapes::clipAntiderivative (x, previous);
                previous = x;

                double y = frozen::sections::firstOrderUnguarded (v, post4, p40);
                y = frozen::sections::secondOrderUnguarded (y, post5, p50, p51);

                const double w = y * frame.postGains[(size_t) j];
                into[j] = w;

                // The saturator maps every finite input to a finite output, so checking its input
                // here covers its output too.
                bad |= ! frozen::sections::allFinite (x, w);
                beyondKnee |= std::abs (w + localBias) > kneeInput;
            }
        }

        ch.postEqState[0] = p40; ch.postEqState[1] = p50; ch.postEqState[2] = p51;
        ch.previousInput = previous;
    }

    // Pass 3: the saturator.
    if (character != 0)
        saturateAll<true> (sub, count * F, beyondKnee);
    else
        saturateAll<false> (sub, count * F, beyondKnee);

    // A filter that blew up without its output reaching w yet still leaves a bad state behind.
    bool statesFinite = true;

    for (const auto& s : ch.preEqState)
        statesFinite = statesFinite && frozen::sections::allFinite (s[0], s[1]);

    statesFinite = statesFinite && frozen::sections::allFinite (ch.postEqState[0], ch.postEqState[1], ch.postEqState[2]);

    return bad || ! statesFinite;
}

// out = S(w), or with the character bias (S(w + bias) - S(bias)) / S'(bias). The Pade branch is
// evaluated for every sub-sample without a branch so the loop vectorises; when pass 2 saw inputs
// beyond the knee, where tanh takes over, those are redone afterwards.
template <int F, bool S1, bool S2, typename P>
template <bool WithBias>
void Kernel<F, S1, S2, P>::saturateAll (double* out, int count, bool anyBeyondKnee) noexcept
{
    constexpr double knee = shapes::saturatorKnee;
    const double* const in = saturatorInput;
    const double localBias = WithBias ? bias : 0.0;
    const double localBiasOutput = biasOutput;
    const double localBiasSlopeInverse = biasSlopeInverse;

    for (int i = 0; i < count; ++i)
    {
        const double w = WithBias ? in[i] + localBias : in[i];
        const double s = shapes::saturatePade (w);

        if constexpr (WithBias)
            out[i] = (s - localBiasOutput) * localBiasSlopeInverse;
        else
            out[i] = s;
    }

    if (! anyBeyondKnee)
        return;

    for (int i = 0; i < count; ++i)
    {
        const double w = WithBias ? in[i] + localBias : in[i];

        if (std::abs (w / knee) > 1.0)
        {
            const double s = knee * std::tanh (w / knee);

            if constexpr (WithBias)
                out[i] = (s - localBiasOutput) * localBiasSlopeInverse;
            else
                out[i] = s;
        }
    }
}

template <int F, bool S1, bool S2, typename P>
void Kernel<F, S1, S2, P>::processBuffer (juce::AudioBuffer<double>& buffer) noexcept
{
    const int numChannels = std::min (buffer.getNumChannels(), channelCount);
    const int numSamples = buffer.getNumSamples();

    if (numChannels <= 0 || numSamples <= 0)
        return;

    juce::ScopedNoDenormals noDenormals;

    for (int offset = 0; offset < numSamples; offset += chunkCapacity)
    {
        const int m = std::min (chunkCapacity, numSamples - offset);
        bool fault = false;

        makeFrames (m);
        const int stride = frameStride;

        // Base rate: forward tilt, level detector, noise amplitude.
        for (int c = 0; c < numChannels; ++c)
        {
            auto& ch = channels[c];
            const double* input = buffer.getReadPointer (c, offset);
            const bool withNoise = noiseScale > 0.0;

            for (int k = 0; k < m; ++k)
            {
                double x = input[k];

                if (! frozen::sections::allFinite (x))
                {
                    x = 0.0;
                    fault = true;
                }

                const Frame& frame = frames[k * stride];
                const double y = frozen::sections::firstOrderCascade (x, frame.forwardTilt, ch.tiltState, fault);

                if (ch.detectorCountdown == 0)
                {
                    // log10 and exp run here only, once per decimation period.
                    const double level = std::clamp (20.0 * std::log10 (std::max (std::abs (y), 1e-20)),
                                                     detectorFloor,
                                                     detectorCeiling);
                    const double coefficient = level > ch.detectorLevel ? ch.detectorAttack : ch.detectorRelease;
                    ch.detectorLevel = level * (1.0 - coefficient) + coefficient * ch.detectorLevel;
                    ch.detectorGain = std::exp ((ch.detectorLevel + detectorPivot) * detectorSlope);
                    ch.detectorCountdown = ch.detectorDecimation;
                }

                ch.detectorGains[k] = ch.detectorGain;
                --ch.detectorCountdown;

                if (withNoise)
                {
                    const double e = std::min (std::abs (y), noiseEnvelopeCap);
                    const double coefficient = e > ch.noiseEnvelope ? ch.envelopeAttack : ch.envelopeRelease;
                    ch.noiseEnvelope = coefficient * ch.noiseEnvelope + (1.0 - coefficient) * e;

                    const double g = frame.postGains[0];
                    const double compensation = (std::isfinite (g) && g > 1e-12) ? noiseReferencePostGain / g : 1.0;
                    ch.noiseAmplitude[k] = std::sqrt (ch.noiseEnvelope) * noiseScale * noiseLevel * ch.noiseRateScale
                                         * compensation;
                }

                ch.work[k] = y;
            }
        }

        // Oversampled stage. After a fault in the base stage the chunk is silent whatever
        // follows, so the expensive part is skipped.
        if (! fault)
        {
            for (int c = 0; c < numChannels; ++c)
            {
                auto& ch = channels[c];
                const double* workPointer = ch.work;
                const juce::dsp::AudioBlock<const double> in (&workPointer, 1, (size_t) m);
                auto up = ch.resampler->processSamplesUp (in);
                double* sub = up.getChannelPointer (0);

                bool channelFault;

                if (noiseScale > 0.0)
                    channelFault = runOversampled<true> (ch, sub, m);
                else
                    channelFault = runOversampled<false> (ch, sub, m);

                fault = fault || channelFault;
            }
        }

        // Downsampling and the output stage: allpass, inverse tilt, fade.
        if (! fault)
        {
            const double startFade = fade;
            const double step = fadeStep;
            const bool withAllpass = fractionalDelay > 0.0;

            for (int c = 0; c < numChannels; ++c)
            {
                auto& ch = channels[c];
                double* workPointer = ch.work;
                juce::dsp::AudioBlock<double> out (&workPointer, 1, (size_t) m);
                ch.resampler->processSamplesDown (out);

                double* output = buffer.getWritePointer (c, offset);
                double level = startFade;

                for (int k = 0; k < m; ++k)
                {
                    level = std::min (1.0, level + step);
                    double d = ch.work[k];

                    if (withAllpass)
                        d = frozen::sections::firstOrder (d, allpass, ch.allpassState, fault);

                    d = frozen::sections::firstOrderCascade (d, frames[k * stride].inverseTilt, ch.inverseTiltState, fault) * level;

                    if (! frozen::sections::allFinite (d))
                        fault = true;

                    output[k] = d;
                }

                fade = level;
            }
        }

        if (fault)
        {
            for (int c = 0; c < numChannels; ++c)
                buffer.clear (c, offset, m);

            resetState (0.0);
        }
    }
}

template class Kernel<16, true, false, NoProbe>;
template class Kernel<4, true, false, NoProbe>;
} // namespace quality
