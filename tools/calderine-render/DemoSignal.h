#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace calderinerender
{
// A few seconds of synthesised drums and bass at 120 BPM (kick, snare, hi-hat and a plucked
// bass line), stereo, peaking at -6 dBFS. The same every time.
juce::AudioBuffer<float> makeDemoSignal (double sampleRate, double seconds);
} // namespace calderinerender
