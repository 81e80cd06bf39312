#pragma once

#include "engine/FilterSections.h"

namespace frozen
{
// (b0 + b1 z^-1 + b2 z^-2) / (1 + a1 z^-1 + a2 z^-2). The default is the identity filter.
struct BiquadCoefficients
{
    double b0 = 1.0;
    double b1 = 0.0;
    double b2 = 0.0;
    double a1 = 0.0;
    double a2 = 0.0;
};

// The last filtering stage of an architecture: per channel the wet EQ (a -1 dB bell at 250 Hz,
// then a +0.5 dB high shelf at 1.5 kHz) and the mix high-pass, whose cutoff follows the mix
// (15 Hz at full mix, down to 0.1 Hz) and glides to each new design over one millisecond.
// Every filter step is guarded: a non-finite value clears that filter's state and sets `fault`,
// which the block processing reads through healthy() to silence the chunk and reset.
// Never throws, never allocates.
class OutputFilters
{
public:
    struct State
    {
        double s1 = 0.0;
        double s2 = 0.0;

        // One transposed-direct-form-II step; on a non-finite output or state both states
        // and the result become 0 and `fault` is raised.
        double process (double x, const BiquadCoefficients& c, bool& fault) noexcept
        {
            return sections::secondOrder (x, c, s1, s2, fault);
        }
    };

    struct ChannelStates
    {
        State bell;
        State shelf;
        State highpass;
    };

    // Rates that are not finite or lie outside (3000, 1536000] are designed as 44100 Hz.
    static double sanitiseRate (double sampleRate) noexcept;
    // 15 Hz times the mix (at most 1), at least 0.1 Hz; 0.1 Hz for a non-finite mix.
    static double cutoffFromMix (double mix) noexcept;

    static BiquadCoefficients designBell (double sampleRate) noexcept;
    static BiquadCoefficients designShelf (double sampleRate) noexcept;
    static BiquadCoefficients designHighpass (double sampleRate, double cutoffHz) noexcept;
    static bool stable (const BiquadCoefficients& c) noexcept;

    void prepare (double sampleRate, double mix) noexcept;
    void restart (double mix) noexcept;
    void reset() noexcept;
    bool healthy() const noexcept;

    // Once per sample, before the channels: control tick and coefficient ramp.
    void advance (double mix) noexcept
    {
        if (tickCounter == 0)
        {
            controlTick (mix);
            tickCounter = ticksPerMs - 1;
        }
        else
        {
            --tickCounter;
        }

        if (rampRemaining > 0)
        {
            highpass.b0 += highpassStep.b0;
            highpass.b1 += highpassStep.b1;
            highpass.b2 += highpassStep.b2;
            highpass.a1 += highpassStep.a1;
            highpass.a2 += highpassStep.a2;

            if (--rampRemaining == 0)
                highpass = highpassTarget;
        }
    }

    // Bell then shelf on the channel's states. Channel 0 and below use the first record,
    // every channel above 0 the second.
    double processWet (double x, int channel) noexcept
    {
        auto& st = channels[channel > 0 ? 1 : 0];
        return st.shelf.process (st.bell.process (x, bell, fault), shelf, fault);
    }

    // How much of the mix high-pass's output the blend takes: a smoothstep of the mix below
    // 0.01. False at mix 0 or a non-finite mix, where the input passes unchanged.
    static bool blendWeight (double mix, double& weight) noexcept
    {
        const double m = mix < 1.0 ? mix : 1.0;

        if (! (sections::allFinite (mix) && m > 0.0))
            return false;

        const double t = m / 0.01 < 1.0 ? m / 0.01 : 1.0;
        weight = (3.0 - 2.0 * t) * (t * t);
        return true;
    }

    // The mix high-pass, faded in by blendWeight; at mix 0 (or a non-finite mix) the input
    // passes unchanged while the high-pass keeps running.
    double processBlend (double x, double mix, int channel) noexcept
    {
        auto& st = channels[channel > 0 ? 1 : 0];
        const double y = st.highpass.process (x, highpass, fault);
        double weight = 0.0;

        if (blendWeight (mix, weight))
        {
            const double r = x + (y - x) * weight;

            if (sections::allFinite (r))
                return r;

            fault = true;
            return 0.0;
        }

        return sections::allFinite (x) ? x : 0.0;
    }

    ChannelStates channels[2] {};
    BiquadCoefficients bell {};
    BiquadCoefficients shelf {};
    BiquadCoefficients highpass {};
    BiquadCoefficients highpassTarget {};
    BiquadCoefficients highpassStep {};
    double sampleRate = 44100.0;
    double cutoff = 15.0;
    bool fault = false;
    int ticksPerMs = 44;
    int tickCounter = 0;
    int rampRemaining = 0;

private:
    void controlTick (double mix) noexcept;
    void clearStates() noexcept;
};
} // namespace frozen
