/*
 * Checks the testsupport analysis helpers against signals whose answers are known in advance.
 * Sines from makeSine, a seeded pseudo-random sequence and small fixed arrays are fed to the
 * helpers, and the results are compared with values worked out by hand. The helpers are covered
 * one at a time: phase delay, gain, phasor, cross-correlation lag, magnitude spectrum, levels and
 * number classification.
 */
#include "harness/SignalAnalysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
constexpr double rate = 48000.0;

// A delay of d samples realised exactly: the same sine started d samples later.
TEST (SignalAnalysis, PhaseDelayAndGainOfAKnownSine)
{
    const double frequency = 1000.0;
    const auto input = testsupport::makeSine (frequency, rate, 9600, 0.5);
    // Radians per sample at 1 kHz and 48 kHz, so a delay of d samples is a phase lag of w·d.
    const double w = 2.0 * 3.141592653589793 * frequency / rate;

    for (const double delay : { 0.0, 0.25, 3.0, 7.0, 21.5 })
    {
        // Half the input's amplitude, so the expected gain is 0.25 / 0.5 = 0.5 for every delay.
        const auto output = testsupport::makeSine (frequency, rate, 9600, 0.25, -w * delay);
        // The guess delay + 10 only picks which period the answer falls in, so 21.5 is not folded
        // back toward zero.
        EXPECT_NEAR (delay, testsupport::phaseDelay (input.data(), output.data(), 9600, frequency, rate, delay + 10.0), 1e-9)
            << delay;
        EXPECT_NEAR (0.5, testsupport::gainAtFrequency (input.data(), output.data(), 9600, frequency, rate), 1e-9);
    }

    // Without a guess the answer lies within half a period (24 samples) of zero.
    const auto late = testsupport::makeSine (frequency, rate, 9600, 0.5, -w * 40.0);
    // One period is 48 samples, so a 40-sample lag folds to 40 − 48 = −8.
    EXPECT_NEAR (-8.0, testsupport::phaseDelay (input.data(), late.data(), 9600, frequency, rate), 1e-9);

    const auto phasor = testsupport::measureAtFrequency (input.data(), 9600, frequency, rate);
    EXPECT_NEAR (0.5, phasor.magnitude, 1e-9);
    EXPECT_NEAR (-3.141592653589793 / 2.0, phasor.phase, 1e-9); // sin is cos lagging a quarter turn
}

TEST (SignalAnalysis, CrossCorrelationFindsTheLagOfBroadbandSignals)
{
    std::vector<double> input (4000);
    unsigned state = 12345;

    for (auto& v : input)
    {
        // Linear congruential step with unsigned wraparound: a deterministic broadband sequence,
        // the same on every run.
        state = state * 1664525u + 1013904223u;
        // The top 24 bits divided by 2^24 lie in [0, 1), so each value lies in [−0.5, 0.5).
        v = (state >> 8) / 16777216.0 - 0.5;
    }

    for (const int lag : { 0, 1, 7, 30 })
    {
        std::vector<double> output (input.size(), 0.0);

        for (size_t n = (size_t) lag; n < input.size(); ++n)
            output[n] = 0.8 * input[n - (size_t) lag];

        EXPECT_NEAR (lag, testsupport::crossCorrelationDelay (input.data(), output.data(), 4000, 40), 0.05) << lag;
    }
}

TEST (SignalAnalysis, SpectrumReadsBinCentredSinesAtTheirAmplitude)
{
    const int order = 12;
    // 48000 / 4096 ≈ 11.72 Hz, so both tones sit exactly on bins 100 and 900 and do not leak.
    const double binWidth = rate / 4096.0;
    const auto a = testsupport::makeSine (100 * binWidth, rate, 4096, 0.5);
    const auto b = testsupport::makeSine (900 * binWidth, rate, 4096, 0.01);
    std::vector<double> mix (4096);

    for (size_t n = 0; n < mix.size(); ++n)
        mix[n] = a[n] + b[n];

    const auto spectrum = testsupport::magnitudeSpectrum (mix.data(), order);
    // Order 12 is a 4096-point transform, which gives 4096 / 2 + 1 bins.
    ASSERT_EQ (2049u, spectrum.size());
    EXPECT_NEAR (0.5, spectrum[100], 1e-9);
    EXPECT_NEAR (0.01, spectrum[900], 1e-9);
    // Bin 500 lies between the two tones and should hold no energy.
    EXPECT_LT (spectrum[500], 1e-9);
}

TEST (SignalAnalysis, LevelsAndClassification)
{
    const double values[] = { 3.0, -4.0, 0.0, 0.0 };
    // sqrt((9 + 16 + 0 + 0) / 4) = 2.5.
    EXPECT_DOUBLE_EQ (2.5, testsupport::rms (values, 4));
    // The peak is taken by magnitude, so −4 gives 4.
    EXPECT_EQ (4.0, testsupport::peak (values, 4));
    EXPECT_TRUE (testsupport::allFinite (values, 4));

    const double bad[] = { 1.0, std::numeric_limits<double>::infinity() };
    EXPECT_FALSE (testsupport::allFinite (bad, 2));

    EXPECT_TRUE (testsupport::isSubnormal (1e-310));
    EXPECT_FALSE (testsupport::isSubnormal (0.0));
    // The smallest normal double is not subnormal; 1e-310 lies below it and is.
    EXPECT_FALSE (testsupport::isSubnormal (2.2250738585072014e-308));
}
} // namespace
