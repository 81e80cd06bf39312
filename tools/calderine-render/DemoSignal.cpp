/*
 * Synthesises a fixed drum-and-bass pattern into a stereo buffer. makeDemoSignal walks the beats
 * and calls one helper per sound to add its samples from that beat's start, then scales the whole
 * buffer by its peak. Each helper clips its length to the buffer's end and adds into what is
 * already there, so overlapping sounds sum. Snare and hats share one seeded Random, so equal
 * arguments give equal output.
 */
#include "tools/calderine-render/DemoSignal.h"

#include <cmath>

namespace calderinerender
{
namespace
{
constexpr double twoPi = 6.283185307179586;

void addKick (juce::AudioBuffer<float>& out, int start, double rate)
{
    // Clipped to the samples left after start, so a late sound is cut at the buffer's end.
    const int length = juce::jmin (out.getNumSamples() - start, (int) (0.45 * rate));
    double phase = 0.0;

    for (int i = 0; i < length; ++i)
    {
        const double t = i / rate;
        // The pitch falls from 120 Hz toward 45 Hz: after 0.1 s it is about 48.7 Hz. Accumulating
        // the phase keeps the sweep continuous.
        const double frequency = 45.0 + 75.0 * std::exp (-t * 30.0);
        phase += twoPi * frequency / rate;
        const auto sample = (float) (0.9 * std::sin (phase) * std::exp (-t * 7.0));

        for (int c = 0; c < out.getNumChannels(); ++c)
            out.addSample (c, start + i, sample);
    }
}

void addSnare (juce::AudioBuffer<float>& out, int start, double rate, juce::Random& random)
{
    const int length = juce::jmin (out.getNumSamples() - start, (int) (0.25 * rate));

    for (int i = 0; i < length; ++i)
    {
        const double t = i / rate;
        const double body = 0.35 * std::sin (twoPi * 185.0 * t) * std::exp (-t * 25.0);
        const double noise = 0.4 * (random.nextDouble() * 2.0 - 1.0) * std::exp (-t * 14.0);

        // Channel 0 takes 0.9 of the noise and the last channel 1.1, which widens the snare
        // slightly.
        out.addSample (0, start + i, (float) (body + noise * 0.9));
        out.addSample (out.getNumChannels() - 1, start + i, (float) (body + noise * 1.1));
    }
}

void addHat (juce::AudioBuffer<float>& out, int start, double rate, juce::Random& random, float pan)
{
    const int length = juce::jmin (out.getNumSamples() - start, (int) (0.06 * rate));
    double previous = 0.0;

    for (int i = 0; i < length; ++i)
    {
        const double t = i / rate;
        const double white = random.nextDouble() * 2.0 - 1.0;
        const double bright = white - previous; // a first difference keeps the top end only
        previous = white;
        const auto sample = (float) (0.12 * bright * std::exp (-t * 60.0));

        // With pan -0.3, channel 0 gets 1.3 times the sample and the last channel 0.7.
        out.addSample (0, start + i, sample * (1.0f - pan));
        out.addSample (out.getNumChannels() - 1, start + i, sample * (1.0f + pan));
    }
}

void addBassNote (juce::AudioBuffer<float>& out, int start, int length, double frequency, double rate)
{
    length = juce::jmin (out.getNumSamples() - start, length);
    double phase = 0.0, lowPassed = 0.0;

    for (int i = 0; i < length; ++i)
    {
        const double t = i / rate;
        phase += frequency / rate;
        // The phase is kept in cycles within [0, 1), so the saw spans -1 to 1.
        phase -= std::floor (phase);
        const double saw = 2.0 * phase - 1.0;
        // A one-pole low-pass that closes after the pluck.
        const double cutoff = 200.0 + 1800.0 * std::exp (-t * 12.0);
        // This is the one-pole coefficient: at 2000 Hz and 48 kHz, k ≈ 0.23.
        const double k = 1.0 - std::exp (-twoPi * cutoff / rate);
        lowPassed += k * (saw - lowPassed);
        // The gain ramps down over the note's final samples to avoid a click at its end.
        const double release = i > length - 200 ? (length - i) / 200.0 : 1.0;
        const auto sample = (float) (0.45 * lowPassed * std::exp (-t * 2.0) * release);

        for (int c = 0; c < out.getNumChannels(); ++c)
            out.addSample (c, start + i, sample);
    }
}
} // namespace

juce::AudioBuffer<float> makeDemoSignal (double sampleRate, double seconds)
{
    // The buffer always holds at least one sample, even for zero or negative durations.
    juce::AudioBuffer<float> out (2, juce::jmax (1, (int) (seconds * sampleRate)));
    out.clear();
    juce::Random random (0x0ca1de);

    const double beat = 0.5; // seconds at 120 BPM
    // A partial last beat counts, so 3.2 s gives 7 beats.
    const int beats = (int) std::ceil (seconds / beat);
    // E1, E1, G1, A1 / E1, D2, B1, A1: one bass note per beat.
    const double bassLine[] { 41.2, 41.2, 49.0, 55.0, 41.2, 73.4, 61.7, 55.0 };

    for (int b = 0; b < beats; ++b)
    {
        const int start = (int) (b * beat * sampleRate);

        // Kicks fall on beats 0 and 2 of each four, plus beats 7, 15 and so on.
        if (b % 4 == 0 || b % 4 == 2 || (b % 8 == 7))
            addKick (out, start, sampleRate);

        if (b % 2 == 1)
            addSnare (out, start, sampleRate, random);

        addHat (out, start, sampleRate, random, -0.3f);
        // A second hat half a beat later is panned the other way.
        addHat (out, start + (int) (0.5 * beat * sampleRate), sampleRate, random, 0.3f);
        // Each note lasts 0.9 of a beat, and the line repeats every 8 beats.
        addBassNote (out, start, (int) (0.9 * beat * sampleRate), bassLine[b % 8], sampleRate);
    }

    const auto peak = out.getMagnitude (0, out.getNumSamples());

    // A silent buffer is left unscaled, which avoids dividing by zero.
    if (peak > 0.0f)
        out.applyGain (0.5f / peak);

    return out;
}
} // namespace calderinerender
