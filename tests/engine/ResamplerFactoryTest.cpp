#include "engine/ResamplerFactory.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
using Oversampler = juce::dsp::Oversampling<double>;

// Runs `blocks` blocks of `blockSize` samples of a signal through up- and downsampling and
// returns the output of channel 0.
template <typename Signal>
std::vector<double> roundTrip (Oversampler& resampler, int channels, int blockSize, int blocks, Signal signal)
{
    std::vector<std::vector<double>> data ((size_t) channels, std::vector<double> ((size_t) blockSize));
    std::vector<double*> pointers;
    for (auto& d : data)
        pointers.push_back (d.data());

    std::vector<double> out;
    for (int b = 0; b < blocks; ++b)
    {
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < blockSize; ++i)
                data[(size_t) c][(size_t) i] = signal (b * blockSize + i);

        juce::dsp::AudioBlock<double> block (pointers.data(), (size_t) channels, (size_t) blockSize);
        resampler.processSamplesUp (block);
        resampler.processSamplesDown (block);
        out.insert (out.end(), data[0].begin(), data[0].end());
    }
    return out;
}

// The stage table, assembled by hand to compare the factory against.
std::unique_ptr<Oversampler> assembled (int stages, int firstStage = 0)
{
    struct Stage
    {
        float tu, su, td, sd;
    };
    const Stage table[] = { { 0.05f, -90.0f, 0.06f, -75.0f }, { 0.1f, -80.0f, 0.12f, -65.0f },
                            { 0.1f, -70.0f, 0.12f, -55.0f }, { 0.1f, -60.0f, 0.12f, -45.0f } };

    auto r = std::make_unique<Oversampler> (1);
    for (int i = firstStage; i < firstStage + stages; ++i)
        r->addOversamplingStage (Oversampler::filterHalfBandPolyphaseIIR, table[i].tu, table[i].su, table[i].td, table[i].sd);
    r->setUsingIntegerLatency (true);
    r->initProcessing (256);
    return r;
}

double impulseAt (int n) { return n == 3 ? 1.0 : 0.0; }
} // namespace

TEST (ResamplerFactory, ReportsSixSamplesOfLatencyAtBothFactors)
{
    for (int channels : { 1, 2 })
    {
        const auto r16 = quality::makeResampler<16, false> (channels, 256);
        const auto r4 = quality::makeResampler<4, false> (channels, 256);

        EXPECT_EQ (r16->getOversamplingFactor(), 16u);
        EXPECT_EQ (r4->getOversamplingFactor(), 4u);
        EXPECT_EQ (r16->getLatencyInSamples(), 6.0) << channels;
        EXPECT_EQ (r4->getLatencyInSamples(), 6.0) << channels;

        // The kernel's check: ceil(o + 1 / (2F)) = 7.
        EXPECT_EQ (std::ceil (r16->getLatencyInSamples() + 1.0 / 32.0), 7.0);
        EXPECT_EQ (std::ceil (r4->getLatencyInSamples() + 1.0 / 8.0), 7.0);
    }
}

// The reported latency is what the signal actually sees: a low tone comes out as the input
// delayed by exactly six samples (to within the pass-band ripple).
TEST (ResamplerFactory, DelaysTheSignalByTheReportedLatency)
{
    const auto tone = [] (int n) { return std::sin (2.0 * 3.141592653589793 * 200.0 * n / 48000.0); };

    for (int factor : { 16, 4 })
    {
        auto r = factor == 16 ? quality::makeResampler<16, false> (1, 256) : quality::makeResampler<4, false> (1, 256);
        const auto out = roundTrip (*r, 1, 256, 16, tone);

        double worst = 0.0;
        for (size_t n = 1024; n < out.size(); ++n)
            worst = std::fmax (worst, std::abs (out[n] - tone ((int) n - 6)));
        EXPECT_LT (worst, 2.0e-3) << factor;
    }
}

TEST (ResamplerFactory, FourTimesUsesTheFirstTwoStagesOfSixteenTimes)
{
    const auto r16 = quality::makeResampler<16, false> (1, 256);
    const auto r4 = quality::makeResampler<4, false> (1, 256);

    const auto out16 = roundTrip (*r16, 1, 256, 4, impulseAt);
    const auto out4 = roundTrip (*r4, 1, 256, 4, impulseAt);

    EXPECT_EQ (out16, roundTrip (*assembled (4), 1, 256, 4, impulseAt));
    EXPECT_EQ (out4, roundTrip (*assembled (2), 1, 256, 4, impulseAt));

    // The comparison is sensitive to the stage parameters: the last two stages differ.
    EXPECT_NE (out4, roundTrip (*assembled (2, 2), 1, 256, 4, impulseAt));
    EXPECT_NE (out4, out16);
}

// One channel of a two-channel resampler behaves exactly like a one-channel resampler.
TEST (ResamplerFactory, ChannelCountDoesNotChangeTheResponse)
{
    const auto mono = quality::makeResampler<16, false> (1, 256);
    const auto stereo = quality::makeResampler<16, false> (2, 256);
    EXPECT_EQ (roundTrip (*mono, 1, 256, 3, impulseAt), roundTrip (*stereo, 2, 256, 3, impulseAt));
}

TEST (ResamplerFactory, ProcessingAllocatesNothing)
{
    for (int channels : { 1, 2 })
    {
        auto r16 = quality::makeResampler<16, false> (channels, 256);
        auto r4 = quality::makeResampler<4, false> (channels, 256);

        std::vector<double> left (256, 0.25), right (256, -0.25);
        double* pointers[] = { left.data(), right.data() };

        testsupport::ScopedAllocationCount count;
        for (auto* r : { r16.get(), r4.get() })
        {
            for (int block = 0; block < 8; ++block)
            {
                juce::dsp::AudioBlock<double> audio (pointers, (size_t) channels, (size_t) 256);
                auto up = r->processSamplesUp (audio);
                up.multiplyBy (0.5);
                r->processSamplesDown (audio);
            }

            // Shorter blocks, and a reset, too.
            juce::dsp::AudioBlock<double> shorter (pointers, (size_t) channels, (size_t) 88);
            r->processSamplesUp (shorter);
            r->processSamplesDown (shorter);
            r->reset();
        }
        EXPECT_EQ (count.count(), 0u) << channels;
    }
}

// A channel count or block size below one is refused by building the smallest valid resampler.
TEST (ResamplerFactory, NonPositiveSizesBuildTheSmallestResampler)
{
    const auto r = quality::makeResampler<4, false> (0, -1);
    ASSERT_NE (r, nullptr);
    EXPECT_EQ (r->getLatencyInSamples(), 6.0);

    double sample = 1.0;
    double* pointers[] = { &sample };
    juce::dsp::AudioBlock<double> one (pointers, 1, 1);
    r->processSamplesUp (one);
    r->processSamplesDown (one);
    EXPECT_TRUE (std::isfinite (sample));
}
