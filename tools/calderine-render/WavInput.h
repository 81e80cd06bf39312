#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <memory>

namespace calderinerender
{
// The audio of the WAV file in `source` (called `name` in messages) and its sample rate. Its
// chunks are walked first (see walkWavChunks), and the framework's reader is given its format and
// audio alone, so no other chunk is ever parsed. Fails with one line when the file is damaged or
// holds audio the tool does not render: only mono or stereo, 8-, 16-, 24- or 32-bit integer or
// 32-bit floating-point samples, 8 to 768 kHz.
juce::AudioBuffer<float> readWavAudio (std::unique_ptr<juce::InputStream> source, const juce::String& name,
                                       double& sampleRate);
} // namespace calderinerender
