#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace calderinerender
{
// The peak and RMS level of a signal that goes by block by block, over all its channels.
class SignalLevels
{
public:
    void add (const juce::AudioBuffer<float>& buffer, int start, int count);

    // "peak -6.0 dBFS, RMS -14.2 dBFS" ("-inf dBFS" for silence).
    juce::String describe() const;

private:
    float peak = 0.0f;
    double sumOfSquares = 0.0;
    juce::int64 samples = 0;
};
} // namespace calderinerender
