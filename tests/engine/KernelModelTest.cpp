// The kernel against a plain model of its processing: one loop per stage, every step written
// out in the documented order, no passes, no template switches. The model takes the kernel's
// coefficients and its control frames of the same chunk (those are tested on their own) but
// keeps its own signal state, so any difference lies in the processing itself.

#include "engine/Kernel.h"
#include "engine/KernelShapes.h"
#include "engine/ResamplerFactory.h"
#include "harness/SignalAnalysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>

namespace
{
template <typename K>
class LiteralKernel
{
public:
    static constexpr int F = K::factor;

    explicit LiteralKernel (int channels)
    {
        for (int c = 0; c < channels; ++c)
            resamplers[c] = quality::makeResampler<F, false> (1, 256);

        for (int c = 0; c < 2; ++c)
            noise[c] = c == 0 ? 2353993635u : 1588015833u;
    }

    // One chunk of at most 256 samples; `kernel` has just processed the same chunk.
    void process (const K& kernel, juce::AudioBuffer<double>& buffer)
    {
        // The chunk length must not exceed 256, because work, detectorGains and noiseAmplitude
        // each hold only 256 values per channel.
        const int m = buffer.getNumSamples();
        // Limiting to the kernel's channel count leaves extra buffer channels untouched, in the
        // same way the kernel leaves them.
        const int channels = std::min (buffer.getNumChannels(), kernel.channelCount);
        // One fault flag serves every channel, so a bad sample on either side silences the whole
        // chunk on both channels.
        bool fault = false;
        double work[2][256] {};

        for (int c = 0; c < channels; ++c)
        {
            // The model reads only coefficients from the kernel's slot; it keeps its own running
            // state in its own members.
            const auto& slot = kernel.channels[c];

            for (int k = 0; k < m; ++k)
            {
                // A frameStride of 0 means the settings are still, and every sample reads frame 0;
                // a stride of 1 gives each sample its own frame.
                const auto& frame = kernel.frames[k * kernel.frameStride];
                double x = buffer.getSample (c, k);

                // A non-finite input is replaced by 0 so that the filters keep running, and the
                // fault flag later zeroes the output.
                if (! std::isfinite (x))
                {
                    x = 0.0;
                    fault = true;
                }

                double y = tilt (x, frame.forwardTilt, tiltState[c], fault);

                // The detector updates only when its countdown reaches 0, which happens every
                // detectorDecimation samples. The countdown starts at 0, so the first sample
                // updates it, and it carries over across chunks.
                if (detectorCountdown[c] == 0)
                {
                    // The level is the tilted sample in dB. It is floored at 1e-20 before the log
                    // so that silence gives a finite value, and it is then clamped to the
                    // detector's range.
                    const double level = std::clamp (20.0 * std::log10 (std::max (std::abs (y), 1e-20)),
                                                     -48.610832293459595,
                                                     -10.468392077397484);
                    // The attack coefficient applies while the level rises and the release
                    // coefficient while it falls. In both cases the coefficient is the weight kept
                    // on the old level.
                    const double coefficient = level > detectorLevel[c] ? slot.detectorAttack : slot.detectorRelease;
                    detectorLevel[c] = level * (1.0 - coefficient) + coefficient * detectorLevel[c];
                    // Because the slope is negative, a higher smoothed level gives a lower gain.
                    detectorGain[c] = std::exp ((detectorLevel[c] + 42.0100643308021) * -0.0021766876265727785);
                    detectorCountdown[c] = slot.detectorDecimation;
                }

                // The gain found at base-rate sample k is held for all F sub-samples of that
                // sample.
                detectorGains[c][k] = detectorGain[c];
                --detectorCountdown[c];

                // Nothing in the noise path runs when noiseScale is 0, so the generators never
                // advance in that case.
                if (kernel.noiseScale > 0.0)
                {
                    const double e = std::min (std::abs (y), 0.0036);
                    const double coefficient = e > envelope[c] ? slot.envelopeAttack : slot.envelopeRelease;
                    envelope[c] = coefficient * envelope[c] + (1.0 - coefficient) * e;
                    const double g = frame.postGains[0];
                    // Dividing by the frame's first post gain scales the noise relative to the 0
                    // dB post gain, so q is 1 at 0 dB drive. A non-finite gain, or one at or below
                    // 1e-12, falls back to 1 to avoid a huge quotient.
                    const double q = (std::isfinite (g) && g > 1e-12) ? 0.37734786964746114 / g : 1.0;
                    noiseAmplitude[c][k] = std::sqrt (envelope[c]) * kernel.noiseScale * 6.483e-05 * slot.noiseRateScale * q;
                }

                work[c][k] = y;
            }

            const double* in = work[c];
            // The returned block is the resampler's internal upsampled buffer. The loop below
            // overwrites it in place, and processSamplesDown then reads those processed values
            // back.
            auto up = resamplers[c]->processSamplesUp (juce::dsp::AudioBlock<const double> (&in, 1, (size_t) m));
            double* sub = up.getChannelPointer (0);

            for (int k = 0; k < m; ++k)
            {
                const auto& frame = kernel.frames[k * kernel.frameStride];

                for (int j = 0; j < F; ++j)
                {
                    double y = sub[k * F + j];

                    // The four pre-equaliser biquads run in series at F times the base rate.
                    for (int s = 0; s < 4; ++s)
                        y = biquad (y, kernel.warmTape.pre[(size_t) s], pre[c][s]);

                    // The per-sub-sample pre gain lets a drive change glide within one base
                    // sample. The detector gain for the sample multiplies all F sub-samples.
                    double x = y * frame.preGains[(size_t) j] * detectorGains[c][k];

                    if (kernel.noiseScale > 0.0)
                    {
                        std::uint32_t& state = noise[c];
                        // This xorshift step on the 32-bit state must match the kernel's exactly,
                        // since the outputs are compared to 1e-12.
                        state ^= state << 13;
                        state ^= state >> 17;
                        state ^= state << 5;
                        // Multiplying by 1/2^32 maps the state into [0, 1), and subtracting 0.5
                        // centres it before the amplitude scales it.
                        x += (state * (1.0 / 4294967296.0) - 0.5) * 3.4641016151377544 * noiseAmplitude[c][k];
                    }

                    // The clipper works on the segment from the previous sub-sample to this one,
                    // so previous must be stored per channel and must persist across chunks.
                    const double v = quality::shapes::clipAntiderivative (x, previous[c]);
                    previous[c] = x;

                    // The first post section is first order: it uses b0, b1 and a1 with the single
                    // state post[c][0].
                    const auto& p4 = kernel.warmTape.post[0];
                    y = p4.b0 * v + post[c][0];
                    post[c][0] = p4.b1 * v - p4.a1 * y;
                    // The two biquad states are copied out and back because biquad takes a
                    // reference to a two-element array.
                    double states5[2] = { post[c][1], post[c][2] };
                    y = biquad (y, kernel.warmTape.post[1], states5);
                    post[c][1] = states5[0];
                    post[c][2] = states5[1];

                    const double w = y * frame.postGains[(size_t) j];
                    // For characters other than 0, the bias is added before the saturator.
                    // biasOutput is then subtracted so that zero input still gives 0, and the
                    // result is scaled by biasSlopeInverse so that the small-signal slope is 1.
                    double out = kernel.character == 0
                                   ? quality::shapes::saturate (w)
                                   : (quality::shapes::saturate (w + kernel.bias) - kernel.biasOutput) * kernel.biasSlopeInverse;

                    if (! std::isfinite (x) || ! std::isfinite (out))
                        fault = true;

                    // Once the flag is set, every later sub-sample of every remaining channel is
                    // written as 0.
                    sub[k * F + j] = fault ? 0.0 : out;
                }
            }
        }

        for (int c = 0; c < channels; ++c)
        {
            double* out = work[c];
            juce::dsp::AudioBlock<double> block (&out, 1, (size_t) m);
            // Downsampling writes the base-rate result back into work[c].
            resamplers[c]->processSamplesDown (block);
        }

        for (int k = 0; k < m; ++k)
        {
            // The fade advances once per sample for all channels and is capped at 1. Since it
            // starts at 1, it stays at 1 in this model.
            fade = std::min (1.0, fade + kernel.fadeStep);

            for (int c = 0; c < channels; ++c)
            {
                const auto& frame = kernel.frames[k * kernel.frameStride];
                double d = work[c][k];
                const double a = kernel.allpass.b0;
                // This is a first-order allpass with coefficient a, keeping one state per channel.
                const double y = a * d + allpassState[c];
                allpassState[c] = d - a * y;
                // The inverse tilt comes after the allpass, and the fade comes last.
                d = tilt (y, frame.inverseTilt, inverseTiltState[c], fault) * fade;
                buffer.setSample (c, k, fault ? 0.0 : d);
            }
        }

        // Any fault clears the chunk from sample 0, including the samples that were written before
        // the fault occurred.
        if (fault)
            for (int c = 0; c < channels; ++c)
                buffer.clear (c, 0, m);
    }

private:
    // The four first-order sections run in series, each with one state, and the cascade gain is
    // applied once at the end. A non-finite output or state raises the fault, but processing
    // continues.
    static double tilt (double x, const frozen::tilt::TiltCoefficients& t, double (&state)[4], bool& fault)
    {
        for (int s = 0; s < 4; ++s)
        {
            const auto& section = t.sections[(size_t) s];
            const double y = section.b0 * x + state[s];
            state[s] = section.b1 * x - section.a1 * y;
            x = y;

            if (! std::isfinite (y) || ! std::isfinite (state[s]))
                fault = true;
        }

        return x * t.gain;
    }

    // This is a transposed direct-form II biquad with two states.
    static double biquad (double x, const abc::warmtape::Coefficients& c, double (&s)[2])
    {
        const double y = c.b0 * x + s[0];
        s[0] = c.b1 * x - c.a1 * y + s[1];
        s[1] = c.b2 * x - c.a2 * y;
        return y;
    }

    std::unique_ptr<juce::dsp::Oversampling<double>> resamplers[2];
    double tiltState[2][4] {}, inverseTiltState[2][4] {}, allpassState[2] {};
    double pre[2][4][2] {}, post[2][3] {}, previous[2] {};
    // These start values equal the kernel's prepared detectorLevel and detectorGain at 48 kHz.
    double detectorLevel[2] { -48.610832293459595, -48.610832293459595 };
    double detectorGain[2] { 1.0144715230463066, 1.0144715230463066 };
    int detectorCountdown[2] {};
    double detectorGains[2][256] {}, noiseAmplitude[2][256] {};
    std::uint32_t noise[2] {};
    double envelope[2] {};
    double fade = 1.0;
};

template <typename K>
class KernelModelTest : public ::testing::Test
{
};

using Kernels = ::testing::Types<quality::Kernel16, quality::Kernel4>;
TYPED_TEST_SUITE (KernelModelTest, Kernels);

// Each chunk is copied, the kernel processes one copy and the model the other, and the largest
// sample difference over all chunks must stay below 1e-12.
TYPED_TEST (KernelModelTest, MatchesTheStepByStepModelWhileEverythingMoves)
{
    constexpr double rate = 44100.0;

    for (const int character : { 0, 4 })
    {
        for (const bool hot : { false, true })
        {
            SCOPED_TRACE (::testing::Message() << "character " << character << (hot ? ", hot" : ""));
            auto kernel = std::make_unique<TypeParam>();
            kernel->prepare (rate, 2, { -3.0, 1.0 });
            // Noise mode 2 is included, so the model's generators and envelope are exercised
            // alongside the kernel's.
            kernel->configureLab (character, 2);
            kernel->restart ({ -3.0, 1.0 });

            // The drive gains never push the saturator past its knee, where tanh takes over from
            // the Pade form; a post-gain beyond the table does, until the first drive change.
            if (hot)
                kernel->postGain = 6.0;

            auto model = std::make_unique<LiteralKernel<TypeParam>> (2);

            // Loud enough to reach the clipper's rails and the detector's range; drive and tilt
            // ramps running through several chunks, of varying length.
            const auto left = testsupport::makeSine (180.0, rate, 6000, 1.4);
            // The left channel is loud and low and the right channel small and high, so the two
            // channels reach different parts of the detector and clipper ranges.
            const auto right = testsupport::makeSine (2900.0, rate, 6000, 0.03);
            // The sizes total 2133 samples, well inside the 6000-sample signals. They include
            // chunks of 1 and 7 samples, and none is over 256, so each call's frames cover exactly
            // that chunk.
            const int sizes[] = { 256, 100, 7, 256, 256, 33, 256, 256, 256, 1, 200, 256 };
            int position = 0;
            double worst = 0.0;

            for (size_t i = 0; i < std::size (sizes); ++i)
            {
                // The first target change arrives at sample 256. The second, at chunk 6, arrives
                // at sample 908, so that ramp starts from wherever the first one stands.
                if (i == 1)
                    kernel->setTargets ({ 20.0, -4.5 });
                if (i == 6)
                    kernel->setTargets ({ -12.0, 3.0 });

                const int n = sizes[i];
                juce::AudioBuffer<double> a (2, n);

                for (int k = 0; k < n; ++k)
                {
                    a.setSample (0, k, left[(size_t) (position + k)]);
                    a.setSample (1, k, right[(size_t) (position + k)]);
                }

                // The copy is taken before the kernel processes a, so both sides start from
                // identical input.
                juce::AudioBuffer<double> b (a);
                kernel->processBuffer (a);
                // The model must run after the kernel, because it reads the frames the kernel has
                // just built for this chunk.
                model->process (*kernel, b);

                for (int c = 0; c < 2; ++c)
                    for (int k = 0; k < n; ++k)
                        worst = std::max (worst, std::abs (a.getSample (c, k) - b.getSample (c, k)));

                position += n;
            }

            EXPECT_LT (worst, 1e-12);
        }
    }
}
} // namespace
