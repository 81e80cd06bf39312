#include "engine/Kernel.h"

#include "engine/ChannelPair.h"
#include "engine/FilterSections.h"
#include "engine/KernelShapes.h"
#include "engine/ResamplerFactory.h"
#include "engine/FilterLanes.h"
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

// The sub-sample stage over a whole chunk, in place on the resamplers' buffers. The recursive
// filters run one channel on a double, or both side by side in the lanes of a lanes::Pair, so
// that the two channels' chains, each bound by the latency of its multiply-adds, run in each
// other's shadow. Each lane does the one-channel arithmetic in the same order.
//
// It runs as passes over the chunk rather than one long loop, so that each filter pass keeps its
// states in registers: the pre filters with the gains and the noise, then the clipper, whose only
// memory is its previous input, on neighbouring sub-samples of one channel at a time, then the
// post filters with the saturator, whose divisions depend on nothing but the current
// sub-sample and fill the time the short post chain waits on itself.
//
// Noise is a template switch so the loop carries no per-sample test for it. Returns true when a
// value went non-finite. Such a chunk is silenced and the state reset afterwards, so values
// computed after the fault never reach the output and are not zeroed one by one here; the test
// is one sum per lane (x - x is +0 for a finite x and NaN otherwise) checked once per chunk.
template <int F, bool S1, bool S2, typename P>
template <typename V, bool WithNoise>
bool Kernel<F, S1, S2, P>::runOversampled (double* const* sub, int count) noexcept
{
    using lanes::gather;
    using lanes::scatter;

    const int stride = frameStride;
    auto& a = channels[0];
    auto& b = channels[1];
    double* const subA = sub[0];
    double* const subB = sub[lanes::width<V> - 1];

    V nonFinite {};

    // Pass 1: pre Warm Tape, pre-gain and detector gain, noise: the clipper input.
    {
        // Coefficients copied into the lanes once, out of reach of the stores below.
        const lanes::Biquad<V> pre[4] = { lanes::Biquad<V> (warmTape.pre[0]), lanes::Biquad<V> (warmTape.pre[1]),
                                          lanes::Biquad<V> (warmTape.pre[2]), lanes::Biquad<V> (warmTape.pre[3]) };
        V s00 = gather<V> (a.preEqState[0][0], b.preEqState[0][0]), s01 = gather<V> (a.preEqState[0][1], b.preEqState[0][1]);
        V s10 = gather<V> (a.preEqState[1][0], b.preEqState[1][0]), s11 = gather<V> (a.preEqState[1][1], b.preEqState[1][1]);
        V s20 = gather<V> (a.preEqState[2][0], b.preEqState[2][0]), s21 = gather<V> (a.preEqState[2][1], b.preEqState[2][1]);
        V s30 = gather<V> (a.preEqState[3][0], b.preEqState[3][0]), s31 = gather<V> (a.preEqState[3][1], b.preEqState[3][1]);
        std::uint32_t noiseA = a.noiseState, noiseB = b.noiseState;
        V preGains[F] {};

        for (int k = 0; k < count; ++k)
        {
            // The gains in lanes, once per chunk while the drive stands still.
            if (k == 0 || stride != 0)
                for (int j = 0; j < F; ++j)
                    preGains[j] = frames[k * stride].preGains[(size_t) j];

            const V detectorGain = gather<V> (a.detectorGains[k], b.detectorGains[k]);
            [[maybe_unused]] const V noiseAmplitude = WithNoise ? gather<V> (a.noiseAmplitude[k], b.noiseAmplitude[k]) : V {};

            for (int j = 0; j < F; ++j)
            {
                const int i = k * F + j;
                V y = frozen::sections::secondOrderUnguarded (gather<V> (subA[i], subB[i]), pre[0], s00, s01);
                y = frozen::sections::secondOrderUnguarded (y, pre[1], s10, s11);
                y = frozen::sections::secondOrderUnguarded (y, pre[2], s20, s21);
                y = frozen::sections::secondOrderUnguarded (y, pre[3], s30, s31);

                V x = y * preGains[j] * detectorGain;

                if constexpr (WithNoise)
                {
                    noiseA = xorshift (noiseA);

                    if constexpr (lanes::width<V> == 2)
                        noiseB = xorshift (noiseB);

                    const V uniform = gather<V> ((double) noiseA, (double) noiseB);
                    x = x + (uniform * twoToMinus32 - 0.5) * uniformToUnitVariance * noiseAmplitude;
                }

                scatter (x, subA[i], subB[i]);

                // The saturator maps every finite input to a finite output, so checking the
                // clipper's input here and the saturator's below covers everything in between.
                nonFinite = nonFinite + (x - x);
            }
        }

        scatter (s00, a.preEqState[0][0], b.preEqState[0][0]); scatter (s01, a.preEqState[0][1], b.preEqState[0][1]);
        scatter (s10, a.preEqState[1][0], b.preEqState[1][0]); scatter (s11, a.preEqState[1][1], b.preEqState[1][1]);
        scatter (s20, a.preEqState[2][0], b.preEqState[2][0]); scatter (s21, a.preEqState[2][1], b.preEqState[2][1]);
        scatter (s30, a.preEqState[3][0], b.preEqState[3][0]); scatter (s31, a.preEqState[3][1], b.preEqState[3][1]);
        a.noiseState = noiseA;

        if constexpr (lanes::width<V> == 2)
            b.noiseState = noiseB;
    }

    // Pass 2: the ADAA clipper. Its only memory is the previous input, so it runs per channel on
    // two neighbouring sub-samples at a time, into the saturator's buffer.
    for (int c = 0; c < lanes::width<V>; ++c)
        clipAll (sub[c], saturatorInput[c], count * F, channels[c].previousInput);

    // Pass 3: post Warm Tape, post-gain and the saturator.
    const bool saturatorInputsFinite = character != 0 ? postAndSaturate<V, true> (sub, count) : postAndSaturate<V, false> (sub, count);

    // A filter that blew up without its output reaching w yet still leaves a bad state behind.
    bool bad = false;

    for (int c = 0; c < lanes::width<V>; ++c)
    {
        for (const auto& s : channels[c].preEqState)
            bad = bad || ! frozen::sections::allFinite (s[0], s[1]);

        bad = bad || ! frozen::sections::allFinite (channels[c].postEqState[0], channels[c].postEqState[1], channels[c].postEqState[2]);
    }

    return bad || ! saturatorInputsFinite || ! lanes::sumsFinite (nonFinite);
}

// The clipper over `count` (even) sub-samples of one channel, two at a time: each output from its
// input and the one before (`previous` for the first, and the last input on return).
template <int F, bool S1, bool S2, typename P>
void Kernel<F, S1, S2, P>::clipAll (const double* in, double* out, int count, double& previous) noexcept
{
    using lanes::Pair;

    lanes::store (out, shapes::clipAntiderivativeSelected (lanes::load (in), Pair (previous, in[0])));

    for (int i = 2; i < count; i += 2)
        lanes::store (out + i, shapes::clipAntiderivativeSelected (lanes::load (in + i), lanes::load (in + i - 1)));

    previous = in[count - 1];
}

// Post Warm Tape and post-gain give the saturator input w, from the clipper's output in the
// saturator's buffer; then out = S(w), or with the character bias (S(w + bias) - S(bias)) /
// S'(bias), into the resamplers' buffers. The saturator's divisions have no dependencies between
// sub-samples and fill the time the filters wait on their own chain. The Pade form is evaluated
// for every sub-sample; when inputs lay beyond the knee, where tanh takes over, those are redone
// afterwards from w, which stays in the saturator's buffer. Returns true when every w was finite.
template <int F, bool S1, bool S2, typename P>
template <typename V, bool WithBias>
bool Kernel<F, S1, S2, P>::postAndSaturate (double* const* sub, int count) noexcept
{
    using lanes::gather;
    using lanes::scatter;

    constexpr double knee = shapes::saturatorKnee;
    const int stride = frameStride;
    auto& a = channels[0];
    auto& b = channels[1];
    double* const subA = sub[0];
    double* const subB = sub[lanes::width<V> - 1];
    double* const intoA = saturatorInput[0];
    double* const intoB = saturatorInput[lanes::width<V> - 1];
    const lanes::Biquad<V> post4 (warmTape.post[0]);
    const lanes::Biquad<V> post5 (warmTape.post[1]);
    const V localBias = WithBias ? bias : 0.0;
    const V localBiasOutput = biasOutput;
    const V localBiasSlopeInverse = biasSlopeInverse;
    V p40 = gather<V> (a.postEqState[0], b.postEqState[0]);
    V p50 = gather<V> (a.postEqState[1], b.postEqState[1]);
    V p51 = gather<V> (a.postEqState[2], b.postEqState[2]);
    V postGains[F] {};
    V nonFinite {};
    auto beyondKnee = V {} < V {}; // false in every lane

    for (int k = 0; k < count; ++k)
    {
        if (k == 0 || stride != 0)
            for (int j = 0; j < F; ++j)
                postGains[j] = frames[k * stride].postGains[(size_t) j];

        for (int j = 0; j < F; ++j)
        {
            const int i = k * F + j;
            V y = frozen::sections::firstOrderUnguarded (gather<V> (intoA[i], intoB[i]), post4, p40);
            y = frozen::sections::secondOrderUnguarded (y, post5, p50, p51);
            const V w = y * postGains[j];
            scatter (w, intoA[i], intoB[i]);

            const V input = WithBias ? w + localBias : w;
            const V r = input / knee;
            V out = shapes::saturatePade (input, r);

            if constexpr (WithBias)
                out = (out - localBiasOutput) * localBiasSlopeInverse;

            scatter (out, subA[i], subB[i]);
            nonFinite = nonFinite + (w - w);
            beyondKnee = beyondKnee | (lanes::absolute (r) > 1.0);
        }
    }

    scatter (p40, a.postEqState[0], b.postEqState[0]);
    scatter (p50, a.postEqState[1], b.postEqState[1]);
    scatter (p51, a.postEqState[2], b.postEqState[2]);

    if (lanes::any (beyondKnee))
    {
        for (int c = 0; c < lanes::width<V>; ++c)
        {
            for (int i = 0; i < count * F; ++i)
            {
                const double w = WithBias ? saturatorInput[c][i] + bias : saturatorInput[c][i];

                if (std::abs (w / knee) > 1.0)
                {
                    const double s = knee * std::tanh (w / knee);
                    sub[c][i] = WithBias ? (s - biasOutput) * biasSlopeInverse : s;
                }
            }
        }
    }

    return lanes::sumsFinite (nonFinite);
}

// Base rate, before the resamplers: the forward tilt of every channel (side by side in lanes for
// two), then per channel the level detector and the noise amplitude. Returns true on a
// non-finite value.
template <int F, bool S1, bool S2, typename P>
template <typename V>
bool Kernel<F, S1, S2, P>::runBaseRate (const double* const* input, int count) noexcept
{
    const int stride = frameStride;
    double* const work[2] = { channels[0].work, channels[lanes::width<V> - 1].work };
    const V nonFinite = lanes::tiltForwardChunk<V> ({ input[0], input[1] }, work, count, frames, stride,
                                                     channels[0].tiltState, channels[1].tiltState);

    const bool withNoise = noiseScale > 0.0;

    for (int c = 0; c < lanes::width<V>; ++c)
    {
        auto& ch = channels[c];
        double compensation = 1.0;

        for (int k = 0; k < count; ++k)
        {
            const double y = ch.work[k];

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

                // The post-gain changes per sample only while the drive glides.
                if (k == 0 || stride != 0)
                {
                    const double g = frames[k * stride].postGains[0];
                    compensation = (std::isfinite (g) && g > 1e-12) ? noiseReferencePostGain / g : 1.0;
                }

                ch.noiseAmplitude[k] = std::sqrt (ch.noiseEnvelope) * noiseScale * noiseLevel * ch.noiseRateScale
                                     * compensation;
            }
        }
    }

    // A section whose state went bad on the chunk's last sample has not shown it in y yet.
    bool statesFinite = true;

    for (int c = 0; c < lanes::width<V>; ++c)
        for (const double s : channels[c].tiltState)
            statesFinite = statesFinite && frozen::sections::allFinite (s);

    return ! (statesFinite && lanes::sumsFinite (nonFinite));
}

// After the resamplers: the allpass that tops the latency up to whole samples, the inverse tilt
// and the fade, from each channel's work buffer into `output`. Returns true on a non-finite value.
template <int F, bool S1, bool S2, typename P>
template <typename V>
bool Kernel<F, S1, S2, P>::runOutputStage (double* const* output, int count) noexcept
{
    auto& a = channels[0];
    auto& b = channels[1];
    const double* const work[2] = { a.work, channels[lanes::width<V> - 1].work };
    const V nonFinite = lanes::tiltInverseChunk<V> (work, { output[0], output[1] }, count, frames, frameStride, allpass, fractionalDelay > 0.0,
                                                    a.allpassState, b.allpassState, a.inverseTiltState, b.inverseTiltState,
                                                    fade, fadeStep);
    bool statesFinite = true;

    for (int c = 0; c < lanes::width<V>; ++c)
    {
        statesFinite = statesFinite && frozen::sections::allFinite (channels[c].allpassState);

        for (const double s : channels[c].inverseTiltState)
            statesFinite = statesFinite && frozen::sections::allFinite (s);
    }

    return ! (statesFinite && lanes::sumsFinite (nonFinite));
}

// Every stage tests for non-finite values once per chunk; a fault anywhere silences the chunk
// and resets the signal state, so what the stages computed after the fault never reaches the
// output.
template <int F, bool S1, bool S2, typename P>
void Kernel<F, S1, S2, P>::processBuffer (juce::AudioBuffer<double>& buffer) noexcept
{
    const int numChannels = std::min (buffer.getNumChannels(), channelCount);
    const int numSamples = buffer.getNumSamples();

    if (numChannels <= 0 || numSamples <= 0)
        return;

    juce::ScopedNoDenormals noDenormals;
    const bool stereo = numChannels == 2;

    for (int offset = 0; offset < numSamples; offset += chunkCapacity)
    {
        const int m = std::min (chunkCapacity, numSamples - offset);
        const double* input[2] = { buffer.getReadPointer (0, offset), buffer.getReadPointer (numChannels - 1, offset) };
        double* output[2] = { buffer.getWritePointer (0, offset), buffer.getWritePointer (numChannels - 1, offset) };

        makeFrames (m);

        // Base rate: forward tilt, level detector, noise amplitude.
        bool fault = stereo ? runBaseRate<lanes::Pair> (input, m) : runBaseRate<double> (input, m);

        // Oversampled stage. After a fault in the base stage the chunk is silent whatever
        // follows, so the expensive part is skipped.
        if (! fault)
        {
            double* sub[2] {};

            for (int c = 0; c < numChannels; ++c)
            {
                auto& ch = channels[c];
                const double* workPointer = ch.work;
                const juce::dsp::AudioBlock<const double> in (&workPointer, 1, (size_t) m);
                sub[c] = ch.resampler->processSamplesUp (in).getChannelPointer (0);
            }

            const bool withNoise = noiseScale > 0.0;

            if (stereo)
                fault = withNoise ? runOversampled<lanes::Pair, true> (sub, m) : runOversampled<lanes::Pair, false> (sub, m);
            else
                fault = withNoise ? runOversampled<double, true> (sub, m) : runOversampled<double, false> (sub, m);
        }

        // Downsampling and the output stage: allpass, inverse tilt, fade.
        if (! fault)
        {
            for (int c = 0; c < numChannels; ++c)
            {
                double* workPointer = channels[c].work;
                juce::dsp::AudioBlock<double> out (&workPointer, 1, (size_t) m);
                channels[c].resampler->processSamplesDown (out);
            }

            fault = stereo ? runOutputStage<lanes::Pair> (output, m) : runOutputStage<double> (output, m);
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
