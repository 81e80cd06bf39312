/*
 * Keeps a running peak and sum of squares over every channel of each block added, and turns them
 * into decibel text on demand.
 */
#include "tools/calderine-render/SignalLevels.h"

#include <cmath>

namespace calderinerender
{
namespace
{
juce::String decibels (double gain)
{
    return gain > 0.0 ? juce::String (juce::Decibels::gainToDecibels (gain, -200.0), 1) + " dBFS" : "-inf dBFS";
}
} // namespace

void SignalLevels::add (const juce::AudioBuffer<float>& buffer, int start, int count)
{
    for (int c = 0; c < buffer.getNumChannels(); ++c)
    {
        const auto* samplesOfChannel = buffer.getReadPointer (c, start);

        for (int i = 0; i < count; ++i)
        {
            peak = std::max (peak, std::abs (samplesOfChannel[i]));
            sumOfSquares += (double) samplesOfChannel[i] * samplesOfChannel[i];
        }
    }

    // Counts every channel's samples, so a stereo block of 512 frames adds 1024 and the RMS is
    // taken over both channels together.
    samples += (juce::int64) count * buffer.getNumChannels();
}

juce::String SignalLevels::describe() const
{
    const auto rms = samples > 0 ? std::sqrt (sumOfSquares / (double) samples) : 0.0;
    return "peak " + decibels (peak) + ", RMS " + decibels (rms);
}
} // namespace calderinerender
