/*
 * Designs the biquad coefficients of the output stage and keeps the mix high-pass in step with the
 * mix. prepare fixes the rate, bell, shelf and ticksPerMs, then calls restart. restart snaps the
 * high-pass to the current mix's design and calls reset to clear states and the fault flag.
 * controlTick, called from advance once per tick, redesigns the high-pass when the mix's cutoff
 * changes. It rejects unstable designs by raising fault, and otherwise sets a linear step that
 * advance applies over ticksPerMs samples.
 */
#include "engine/OutputFilters.h"

#include <cmath>
#include <initializer_list>

namespace frozen
{
namespace
{
// {rate, bell b0 b1 b2 a1 a2, shelf b0 b1 b2 a1 a2} at the four common rates: exactly what the
// design formulas below give there, so preparing at these rates needs no trigonometry.
constexpr double known[4][11] = {
    { 44100.0, 0.99798687782101503, -1.9617316509195004, 0.96498986617221827, -1.9617316509195004, 0.9629767439932333,
      1.054684327712248, -1.7969951298644702, 0.7829438398553891, -1.69533630871991, 0.7359693464230768 },
    { 48000.0, 0.99814759791835472, -1.9648799564932848, 0.96778494347821409, -1.9648799564932848, 0.96593254139656881,
      1.0550512225548963, -1.8227714415940908, 0.80240761075851985, -1.7198370132719201, 0.75452440499124518 },
    { 96000.0, 0.99906571887881856, -1.9825522461190765, 0.98375195135855353, -1.9825522461190765, 0.98281767023737243,
      1.057142365561722, -1.9698088683270039, 0.92192651415940075, -1.8593604878870893, 0.86862049928120832 },
    { 192000.0, 0.99953082850814812, -1.9913048409339225, 0.99184065582835423, -1.9913048409339225, 0.99137148433650257,
      1.0581963891444999, -2.0440087784735135, 0.9882074767145903, -1.9296017289970409, 0.93199681638261744 },
};

// The match is exact, so a rate such as 44100.5 misses the table and falls back to the formulas.
// nullptr signals that miss.
const double* knownRow (double rate) noexcept
{
    for (const auto& row : known)
        if (row[0] == rate)
            return row;

    return nullptr;
}

// Reads five consecutive values in b0, b1, b2, a1, a2 order. The bell's five start at row + 1 and
// the shelf's at row + 6.
BiquadCoefficients fromRow (const double* values) noexcept
{
    return { values[0], values[1], values[2], values[3], values[4] };
}

constexpr double sqrt2 = 1.4142135623730951;
constexpr double pi = 3.141592653589793;
} // namespace

double OutputFilters::sanitiseRate (double sampleRate) noexcept
{
    // 3000 itself is rejected and 1536000 accepted. NaN fails isfinite and maps to 44100.
    return std::isfinite (sampleRate) && sampleRate > 3000.0 && sampleRate <= 1536000.0 ? sampleRate : 44100.0;
}

double OutputFilters::cutoffFromMix (double mix) noexcept
{
    // Mix 0.5 gives 7.5 Hz, mix 2 is capped to 15 Hz, and mix 0.005 gives 0.075, which rises to
    // the 0.1 Hz floor. NaN or infinity gives 0.1 Hz.
    const double m = mix < 1.0 ? mix : 1.0;
    const double f = std::isfinite (mix) && m > 0.0 ? 15.0 * m : 0.0;
    return f > 0.1 ? f : 0.1;
}

// Audio-EQ-cookbook peaking filter: 250 Hz, -1 dB, Q 1.
BiquadCoefficients OutputFilters::designBell (double sampleRate) noexcept
{
    const double rate = sanitiseRate (sampleRate);

    if (const auto* row = knownRow (rate))
        return fromRow (row + 1);

    // w is the centre frequency in radians per sample. Every coefficient is divided by a0, so the
    // leading denominator term is 1, and b1 equals a1 for this filter.
    const double w = 1570.7963267948965 / rate;
    const double alpha = std::sin (w) / 2.0;
    const double a = 0.9440608762859234; // 10^(-1/40)
    const double a0 = 1.0 + alpha / a;
    const double middle = -2.0 * std::cos (w) / a0;

    return { (1.0 + alpha * a) / a0, middle, (1.0 - alpha * a) / a0, middle, (1.0 - alpha / a) / a0 };
}

// Audio-EQ-cookbook high shelf: 1500 Hz, +0.5 dB, shelf slope 1.
BiquadCoefficients OutputFilters::designShelf (double sampleRate) noexcept
{
    const double rate = sanitiseRate (sampleRate);

    if (const auto* row = knownRow (rate))
        return fromRow (row + 6);

    const double w = 9424.77796076938 / rate;
    const double a = 1.0292005271944282; // 10^(0.5/40)
    const double aPlus1 = 2.029200527194428;
    const double aMinus1 = 0.029200527194428227;
    const double twoSqrtA = 2.0289904161374723;
    const double cw = std::cos (w);
    const double beta = twoSqrtA * (std::sin (w) / std::sqrt (2.0));
    const double a0 = aPlus1 - aMinus1 * cw + beta;

    return { a * (aPlus1 + aMinus1 * cw + beta) / a0,
             -2.0 * a * (aMinus1 + aPlus1 * cw) / a0,
             a * (aPlus1 + aMinus1 * cw - beta) / a0,
             2.0 * (aMinus1 - aPlus1 * cw) / a0,
             (aPlus1 - aMinus1 * cw - beta) / a0 };
}

// Second-order Butterworth high-pass by the bilinear transform, cutoff 0.1 to 15 Hz.
BiquadCoefficients OutputFilters::designHighpass (double sampleRate, double cutoffHz) noexcept
{
    double f = 0.1;

    // A NaN or infinite cutoff stays at 0.1 Hz. The negated test also catches values at or below
    // 0.1.
    if (std::isfinite (cutoffHz))
    {
        f = cutoffHz < 15.0 ? cutoffHz : 15.0;
        if (! (f > 0.1))
            f = 0.1;
    }

    const double rate = sanitiseRate (sampleRate);
    // k is the bilinear transform's prewarped frequency, and h normalises the denominator so its
    // leading term is 1.
    const double k = std::tan (pi * f / rate);
    const double k2 = k * k;
    const double h = 1.0 / (1.0 + sqrt2 * k + k2);

    return { h, -2.0 * h, h, 2.0 * (k2 - 1.0) * h, (1.0 - sqrt2 * k + k2) * h };
}

bool OutputFilters::stable (const BiquadCoefficients& c) noexcept
{
    // Poles lie inside the unit circle exactly when |a2| < 1 and 1 ± a1 + a2 > 0. Any non-finite
    // coefficient also fails.
    return std::isfinite (c.b0) && std::isfinite (c.b1) && std::isfinite (c.b2)
        && std::isfinite (c.a1) && std::isfinite (c.a2)
        && std::abs (c.a2) < 1.0 && 1.0 + c.a1 + c.a2 > 0.0 && 1.0 - c.a1 + c.a2 > 0.0;
}

void OutputFilters::prepare (double newSampleRate, double mix) noexcept
{
    sampleRate = sanitiseRate (newSampleRate);
    bell = designBell (sampleRate);
    shelf = designShelf (sampleRate);
    // At 44100 Hz this is 44 samples per tick, and at 48000 Hz it is 48.
    ticksPerMs = (int) std::lround (sampleRate / 1000.0);
    if (ticksPerMs < 1)
        ticksPerMs = 1;

    restart (mix);
}

void OutputFilters::restart (double mix) noexcept
{
    // Snaps the high-pass with no ramp. tickCounter 0 makes the next advance run controlTick at
    // once, which returns early because the cutoff already matches.
    cutoff = cutoffFromMix (mix);
    highpassTarget = designHighpass (sampleRate, cutoff);
    highpass = highpassTarget;
    highpassStep = { 0.0, 0.0, 0.0, 0.0, 0.0 };
    tickCounter = 0;
    rampRemaining = 0;
    reset();
}

void OutputFilters::reset() noexcept
{
    clearStates();
    fault = false;
}

bool OutputFilters::healthy() const noexcept
{
    if (fault)
        return false;

    for (const auto& channel : channels)
        for (const auto* state : { &channel.bell, &channel.shelf, &channel.highpass })
            if (! sections::allFinite (state->s1, state->s2))
                return false;

    return true;
}

void OutputFilters::controlTick (double mix) noexcept
{
    const double f = cutoffFromMix (mix);

    // The comparison is exact. A new cutoff during a running ramp starts a fresh ramp from the
    // present in-between coefficients, not from the old target.
    if (f == cutoff)
        return;

    const auto design = designHighpass (sampleRate, f);

    if (! stable (design))
    {
        // Keep the coefficients in use; the next tick tries again.
        fault = true;
        return;
    }

    // Each step is 1/ticksPerMs of the distance. After ticksPerMs advances the coefficients are
    // set exactly to highpassTarget, discarding rounding from the additions.
    const double perSample = 1.0 / ticksPerMs;
    highpassTarget = design;
    highpassStep = { (design.b0 - highpass.b0) * perSample,
                     (design.b1 - highpass.b1) * perSample,
                     (design.b2 - highpass.b2) * perSample,
                     (design.a1 - highpass.a1) * perSample,
                     (design.a2 - highpass.a2) * perSample };
    rampRemaining = ticksPerMs;
    cutoff = f;
}

void OutputFilters::clearStates() noexcept
{
    for (auto& channel : channels)
        channel = ChannelStates {};
}
} // namespace frozen
