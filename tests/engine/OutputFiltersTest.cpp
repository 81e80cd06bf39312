#include "engine/OutputFilters.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/FilterResponse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <vector>

using frozen::BiquadCoefficients;
using frozen::OutputFilters;
using testsupport::biquadResponse;
using testsupport::decibels;

namespace
{
constexpr double pi = 3.141592653589793;
const double inf = std::numeric_limits<double>::infinity();
const double notANumber = std::numeric_limits<double>::quiet_NaN();

bool identical (const BiquadCoefficients& a, const BiquadCoefficients& b)
{
    return a.b0 == b.b0 && a.b1 == b.b1 && a.b2 == b.b2 && a.a1 == b.a1 && a.a2 == b.a2;
}

void expectNear (const BiquadCoefficients& a, const BiquadCoefficients& b, double tolerance)
{
    EXPECT_NEAR (a.b0, b.b0, tolerance);
    EXPECT_NEAR (a.b1, b.b1, tolerance);
    EXPECT_NEAR (a.b2, b.b2, tolerance);
    EXPECT_NEAR (a.a1, b.a1, tolerance);
    EXPECT_NEAR (a.a2, b.a2, tolerance);
}

OutputFilters preparedAt (double rate, double mix)
{
    OutputFilters filters;
    filters.prepare (rate, mix);
    return filters;
}

// Discrete-time Fourier transform of a sequence at `frequency`.
std::complex<double> spectrumAt (const std::vector<double>& h, double frequency, double rate)
{
    std::complex<double> sum;
    for (size_t n = 0; n < h.size(); ++n)
        sum += h[n] * std::polar (1.0, -2.0 * pi * frequency * (double) n / rate);
    return sum;
}
} // namespace

TEST (OutputFilters, PrepareAt44100UsesTheKnownRow)
{
    const auto filters = preparedAt (44100.0, 1.0);
    EXPECT_EQ (filters.ticksPerMs, 44);
    EXPECT_EQ (filters.cutoff, 15.0);
    EXPECT_EQ (filters.sampleRate, 44100.0);
    EXPECT_TRUE (identical (filters.bell, { 0.997986877821015, -1.9617316509195004, 0.9649898661722183, -1.9617316509195004, 0.9629767439932333 }));
    EXPECT_TRUE (identical (filters.shelf, { 1.054684327712248, -1.7969951298644702, 0.7829438398553891, -1.69533630871991, 0.7359693464230768 }));
    EXPECT_TRUE (identical (filters.highpass, OutputFilters::designHighpass (44100.0, 15.0)));
    EXPECT_TRUE (identical (filters.highpassTarget, filters.highpass));
    EXPECT_TRUE (identical (filters.highpassStep, { 0.0, 0.0, 0.0, 0.0, 0.0 }));
    EXPECT_TRUE (filters.healthy());
}

// The stored rows are what the formulas give: the neighbouring rates are computed.
TEST (OutputFilters, KnownRowsAgreeWithTheFormulas)
{
    for (double rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        SCOPED_TRACE (rate);
        const double near = std::nextafter (rate, inf);
        expectNear (OutputFilters::designBell (rate), OutputFilters::designBell (near), 1.0e-14);
        expectNear (OutputFilters::designShelf (rate), OutputFilters::designShelf (near), 1.0e-14);
    }
}

// Bell -1 dB at 250 Hz, shelf +0.5 dB (half of it at 1500 Hz), Butterworth high-pass -3 dB at
// its cutoff; all flat at the other end.
TEST (OutputFiltersDesigns, MatchTheirResponses)
{
    const double halfPowerDb = -10.0 * std::log10 (2.0);

    for (double rate : { 8000.0, 44100.0, 48000.0, 88200.0, 96000.0, 192000.0, 1536000.0 })
    {
        SCOPED_TRACE (rate);
        const auto bell = OutputFilters::designBell (rate);
        EXPECT_NEAR (decibels (biquadResponse (bell, 250.0, rate)), -1.0, 1.0e-9);
        EXPECT_NEAR (decibels (biquadResponse (bell, 0.0, rate)), 0.0, 1.0e-9);
        EXPECT_NEAR (decibels (biquadResponse (bell, rate / 2, rate)), 0.0, 1.0e-9);
        EXPECT_GT (decibels (biquadResponse (bell, 125.0, rate)), -1.0);
        EXPECT_GT (decibels (biquadResponse (bell, 500.0, rate)), -1.0);

        const auto shelf = OutputFilters::designShelf (rate);
        EXPECT_NEAR (decibels (biquadResponse (shelf, 0.0, rate)), 0.0, 1.0e-9);
        EXPECT_NEAR (decibels (biquadResponse (shelf, 1500.0, rate)), 0.25, 1.0e-9);
        EXPECT_NEAR (decibels (biquadResponse (shelf, rate / 2, rate)), 0.5, 1.0e-9);

        // Far above 192 kHz a 0.1 Hz high-pass puts its poles so close to z = 1 that the
        // rounding of its coefficients alone moves the response by a fraction of a dB.
        if (rate > 192000.0)
            continue;

        for (double cutoff : { 0.1, 1.0, 7.5, 15.0 })
        {
            const auto hp = OutputFilters::designHighpass (rate, cutoff);
            EXPECT_TRUE (OutputFilters::stable (hp));
            EXPECT_NEAR (decibels (biquadResponse (hp, cutoff, rate)), halfPowerDb, 1.0e-4) << cutoff;
            EXPECT_NEAR (decibels (biquadResponse (hp, 1000.0, rate)), 0.0, 1.0e-3) << cutoff;
            EXPECT_EQ (std::abs (biquadResponse (hp, 0.0, rate)), 0.0) << cutoff;
            // Second order: 12 dB per octave well below the cutoff.
            EXPECT_NEAR (decibels (biquadResponse (hp, cutoff / 16, rate)) - decibels (biquadResponse (hp, cutoff / 32, rate)), 12.04, 0.05);
        }
    }
}

TEST (OutputFiltersDesigns, SanitiseRatesAndCutoffs)
{
    struct Case
    {
        double rate, designedAt;
    };
    const Case cases[] = { { 2000.0, 44100.0 }, { 3000.0, 44100.0 }, { 3000.5, 3000.5 }, { 1536000.0, 1536000.0 },
                           { 1536001.0, 44100.0 }, { 0.0, 44100.0 }, { -48000.0, 44100.0 }, { notANumber, 44100.0 }, { inf, 44100.0 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.rate);
        const auto filters = preparedAt (c.rate, 1.0);
        EXPECT_EQ (filters.sampleRate, c.designedAt);
        EXPECT_TRUE (identical (OutputFilters::designBell (c.rate), OutputFilters::designBell (c.designedAt)));
        EXPECT_TRUE (identical (OutputFilters::designShelf (c.rate), OutputFilters::designShelf (c.designedAt)));
        EXPECT_TRUE (identical (filters.highpass, OutputFilters::designHighpass (c.designedAt, 15.0)));
        EXPECT_TRUE (filters.healthy());
    }

    struct Ticks
    {
        double rate;
        int ticks;
    };
    for (const auto& t : { Ticks { 44100.0, 44 }, Ticks { 48000.0, 48 }, Ticks { 88200.0, 88 }, Ticks { 96000.0, 96 },
                           Ticks { 192000.0, 192 }, Ticks { 22050.0, 22 }, Ticks { 3500.0, 4 } })
        EXPECT_EQ (preparedAt (t.rate, 1.0).ticksPerMs, t.ticks) << t.rate;

    // Cutoffs outside 0.1 to 15 Hz are limited; a non-finite one is 0.1 Hz.
    EXPECT_TRUE (identical (OutputFilters::designHighpass (48000.0, 40.0), OutputFilters::designHighpass (48000.0, 15.0)));
    for (double low : { 0.05, 0.0, -3.0, notANumber, inf, -inf })
        EXPECT_TRUE (identical (OutputFilters::designHighpass (48000.0, low), OutputFilters::designHighpass (48000.0, 0.1))) << low;

    // Cutoff from the mix.
    struct Mix
    {
        double mix, cutoff;
    };
    for (const auto& m : { Mix { 1.0, 15.0 }, Mix { 0.5, 7.5 }, Mix { 2.0, 15.0 }, Mix { 0.004, 0.1 }, Mix { 0.0, 0.1 },
                           Mix { -1.0, 0.1 }, Mix { notANumber, 0.1 }, Mix { inf, 0.1 } })
    {
        EXPECT_EQ (OutputFilters::cutoffFromMix (m.mix), m.cutoff) << m.mix;
        EXPECT_EQ (preparedAt (48000.0, m.mix).cutoff, m.cutoff) << m.mix;
    }
}

TEST (OutputFiltersDesigns, StabilityTest)
{
    EXPECT_TRUE (OutputFilters::stable ({}));
    EXPECT_TRUE (OutputFilters::stable (OutputFilters::designBell (48000.0)));
    EXPECT_FALSE (OutputFilters::stable ({ 1.0, 0.0, 0.0, 0.0, 1.0 }));      // |a2| = 1
    EXPECT_FALSE (OutputFilters::stable ({ 1.0, 0.0, 0.0, -2.0, 0.99 }));    // pole outside at DC
    EXPECT_FALSE (OutputFilters::stable ({ 1.0, 0.0, 0.0, 2.0, 0.99 }));     // pole outside at Nyquist
    EXPECT_FALSE (OutputFilters::stable ({ notANumber, 0.0, 0.0, 0.0, 0.0 }));
    EXPECT_FALSE (OutputFilters::stable ({ 1.0, inf, 0.0, 0.0, 0.0 }));
}

// The wet path runs the bell then the shelf; the blend path the high-pass. Their impulse
// responses have the spectra of the designs.
TEST (OutputFilters, ProcessingRealisesTheDesigns)
{
    const double rate = 48000.0;
    auto filters = preparedAt (rate, 1.0);

    std::vector<double> wet (8192), blend (65536);
    for (size_t n = 0; n < blend.size(); ++n)
    {
        const double x = n == 0 ? 1.0 : 0.0;
        filters.advance (1.0);
        if (n < wet.size())
            wet[n] = filters.processWet (x, 0);
        blend[n] = filters.processBlend (x, 1.0, 1);
    }
    EXPECT_TRUE (filters.healthy());

    for (double f : { 60.0, 250.0, 1500.0, 9000.0 })
    {
        const auto expected = biquadResponse (filters.bell, f, rate) * biquadResponse (filters.shelf, f, rate);
        EXPECT_NEAR (std::abs (spectrumAt (wet, f, rate) - expected), 0.0, 1.0e-9) << f;
    }

    for (double f : { 5.0, 15.0, 40.0, 1000.0 })
        EXPECT_NEAR (std::abs (spectrumAt (blend, f, rate) - biquadResponse (filters.highpass, f, rate)), 0.0, 1.0e-6) << f;
}

TEST (OutputFilters, CutoffFollowsMixAndCoefficientsLandOnTarget)
{
    auto filters = preparedAt (48000.0, 1.0);
    const auto at15 = filters.highpass;
    const auto at7_5 = OutputFilters::designHighpass (48000.0, 7.5);

    filters.advance (1.0); // control tick, nothing changed
    EXPECT_EQ (filters.tickCounter, 47);
    EXPECT_EQ (filters.rampRemaining, 0);

    // The mix drops just after a tick: nothing moves until the next one.
    for (int i = 0; i < 47; ++i)
        filters.advance (0.5);
    EXPECT_TRUE (identical (filters.highpass, at15));
    EXPECT_EQ (filters.cutoff, 15.0);

    filters.advance (0.5); // the tick: redesign, first step taken in the same call
    EXPECT_EQ (filters.cutoff, 7.5);
    EXPECT_TRUE (identical (filters.highpassTarget, at7_5));
    EXPECT_EQ (filters.rampRemaining, 47);
    EXPECT_NEAR (filters.highpass.a1, at15.a1 + (at7_5.a1 - at15.a1) / 48.0, 1.0e-15);

    for (int i = 0; i < 46; ++i)
    {
        filters.advance (0.5);
        EXPECT_FALSE (identical (filters.highpass, at7_5));
    }
    filters.advance (0.5);
    EXPECT_EQ (filters.rampRemaining, 0);
    EXPECT_TRUE (identical (filters.highpass, at7_5)); // exactly, 48 samples after the tick
    EXPECT_EQ (filters.tickCounter, 0);

    // Unchanged mix: the next tick starts no ramp.
    filters.advance (0.5);
    EXPECT_EQ (filters.rampRemaining, 0);
    EXPECT_TRUE (identical (filters.highpass, at7_5));

    // A mix above 1 counts as 1, and a retarget lands exactly again.
    for (int i = 0; i < 48 * 3; ++i)
        filters.advance (3.0);
    EXPECT_TRUE (identical (filters.highpass, at15));
    EXPECT_EQ (filters.cutoff, 15.0);
    EXPECT_TRUE (filters.healthy());
}

TEST (OutputFilters, BlendFollowsTheMix)
{
    // Two identical filters, one with mix 1 as the high-passed reference.
    auto reference = preparedAt (48000.0, 1.0);
    auto filters = preparedAt (48000.0, 1.0);

    const double mixes[] = { 0.0, 0.005, 0.01, 0.5, 1.0, 7.0, -0.5, notANumber, inf };
    for (double mix : mixes)
    {
        for (int n = 0; n < 64; ++n)
        {
            const double x = std::sin (0.01 * n) + 0.3;
            const double y = reference.processBlend (x, 1.0, 0);
            const double out = filters.processBlend (x, mix, 0);

            if (mix == 0.005)
                EXPECT_EQ (out, x + (y - x) * 0.5);
            else if (mix >= 0.01 && std::isfinite (mix))
                EXPECT_NEAR (out, y, 1.0e-15); // x + (y - x) with full weight
            else
                EXPECT_EQ (out, x) << mix; // input unchanged; the high-pass keeps running
        }
    }
    EXPECT_TRUE (filters.healthy());

    // Between 0 and 0.01 the weight is a smoothstep of mix / 0.01.
    auto a = preparedAt (48000.0, 1.0), b = preparedAt (48000.0, 1.0);
    const double y = a.processBlend (1.0, 1.0, 0);
    const double t = 0.25;
    EXPECT_DOUBLE_EQ (b.processBlend (1.0, 0.0025, 0), 1.0 + (y - 1.0) * (3.0 - 2.0 * t) * t * t);
}

TEST (OutputFilters, ChannelIndicesSelectTheTwoStateRecords)
{
    auto filters = preparedAt (48000.0, 1.0);
    filters.processWet (1.0, 5);
    filters.processBlend (1.0, 1.0, 5);
    EXPECT_EQ (filters.channels[0].bell.s1, 0.0);
    EXPECT_EQ (filters.channels[0].highpass.s1, 0.0);
    EXPECT_NE (filters.channels[1].bell.s1, 0.0);
    EXPECT_NE (filters.channels[1].shelf.s1, 0.0);
    EXPECT_NE (filters.channels[1].highpass.s1, 0.0);

    auto other = preparedAt (48000.0, 1.0);
    other.processWet (1.0, -1);
    other.processBlend (1.0, 1.0, -1);
    EXPECT_NE (other.channels[0].bell.s1, 0.0);
    EXPECT_NE (other.channels[0].highpass.s1, 0.0);
    EXPECT_EQ (other.channels[1].bell.s1, 0.0);
}

TEST (OutputFilters, NonFiniteValuesTripTheHealthFlag)
{
    auto filters = preparedAt (48000.0, 1.0);
    for (int n = 0; n < 10; ++n)
    {
        filters.processWet (0.5, 0);
        filters.processWet (0.5, 1);
    }

    // A NaN in the wet path: the bell's step gives 0 and clears the bell's state; the shelf then
    // runs on that 0, so what comes out is the shelf's memory. The other channel is untouched.
    const double shelfMemory = filters.channels[0].shelf.s1;
    ASSERT_NE (shelfMemory, 0.0);
    EXPECT_EQ (filters.processWet (notANumber, 0), shelfMemory);
    EXPECT_EQ (filters.channels[0].bell.s1, 0.0);
    EXPECT_EQ (filters.channels[0].bell.s2, 0.0);
    EXPECT_TRUE (filters.fault);
    EXPECT_FALSE (filters.healthy());
    EXPECT_NE (filters.channels[1].bell.s1, 0.0);

    // From clear states a NaN gives exactly 0.
    auto fresh = preparedAt (48000.0, 1.0);
    EXPECT_EQ (fresh.processWet (notANumber, 1), 0.0);
    EXPECT_FALSE (fresh.healthy());
    filters.processWet (0.25, 0);
    EXPECT_FALSE (filters.healthy());
    filters.reset();
    EXPECT_TRUE (filters.healthy());
    for (const auto& channel : filters.channels)
        EXPECT_TRUE (channel.bell.s1 == 0.0 && channel.shelf.s2 == 0.0 && channel.highpass.s1 == 0.0);

    // A state that is not finite makes the filters unhealthy without any step noticing.
    filters.channels[1].highpass.s2 = inf;
    EXPECT_FALSE (filters.healthy());
    filters.reset();
    EXPECT_TRUE (filters.healthy());

    // An infinite input to the blend at full mix: 0 out, flag up.
    EXPECT_EQ (filters.processBlend (inf, 1.0, 0), 0.0);
    EXPECT_FALSE (filters.healthy());
    filters.reset();

    // A finite input that overflows inside the step is caught too.
    EXPECT_EQ (filters.processWet (1.0e308, 0), 0.0);
    EXPECT_FALSE (filters.healthy());

    // restart clears the fault as well, and keeps the wet EQ and tick length.
    const auto bell = filters.bell;
    filters.restart (0.5);
    EXPECT_TRUE (filters.healthy());
    EXPECT_EQ (filters.cutoff, 7.5);
    EXPECT_TRUE (identical (filters.highpass, OutputFilters::designHighpass (48000.0, 7.5)));
    EXPECT_TRUE (identical (filters.bell, bell));
    EXPECT_EQ (filters.ticksPerMs, 48);
}

TEST (OutputFilters, GuardedStepZeroesStateAndOutput)
{
    OutputFilters::State state { 0.3, -0.2 };
    bool fault = false;
    const BiquadCoefficients c = OutputFilters::designBell (48000.0);

    EXPECT_NE (state.process (0.1, c, fault), 0.0);
    EXPECT_FALSE (fault);

    for (double bad : { notANumber, inf, -inf })
    {
        state = { 0.3, -0.2 };
        fault = false;
        EXPECT_EQ (state.process (bad, c, fault), 0.0);
        EXPECT_TRUE (fault);
        EXPECT_EQ (state.s1, 0.0);
        EXPECT_EQ (state.s2, 0.0);
    }

    // The flag is only ever raised, never cleared, by a step.
    fault = true;
    state.process (0.1, c, fault);
    EXPECT_TRUE (fault);
}

TEST (OutputFilters, ResetKeepsARunningRamp)
{
    auto filters = preparedAt (48000.0, 1.0);
    filters.advance (0.5);
    filters.advance (0.5);
    const auto during = filters.highpass;
    ASSERT_GT (filters.rampRemaining, 0);

    filters.reset();
    EXPECT_EQ (filters.rampRemaining, 46);
    EXPECT_TRUE (identical (filters.highpass, during));
    EXPECT_EQ (filters.tickCounter, 46);

    for (int i = 0; i < 46; ++i)
        filters.advance (0.5);
    EXPECT_TRUE (identical (filters.highpass, OutputFilters::designHighpass (48000.0, 7.5)));
}

TEST (OutputFilters, PerSampleProcessingAllocatesNothing)
{
    auto filters = preparedAt (44100.0, 1.0);
    double sum = 0.0;

    testsupport::ScopedAllocationCount count;
    for (int n = 0; n < 4096; ++n)
    {
        const double mix = n < 2048 ? 1.0 : 0.3;
        filters.advance (mix);
        for (int channel = 0; channel < 2; ++channel)
            sum += filters.processBlend (filters.processWet (std::sin (0.05 * n), channel), mix, channel);
    }
    EXPECT_TRUE (filters.healthy());
    filters.reset();
    filters.restart (1.0);
    EXPECT_EQ (count.count(), 0u);
    EXPECT_TRUE (std::isfinite (sum));
}
