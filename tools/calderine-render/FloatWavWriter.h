#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

namespace calderinerender
{
// Writes a WAV file of 32-bit floating-point samples strictly in order, never going back: its
// length is known before the first sample, so the header is written first and right, and the
// file can go into a pipe or a device as well as into a file. Audio too large for 32-bit sizes
// gets an RF64 header.
class FloatWavWriter
{
public:
    // Writes the header of `frames` frames of `channels` channels at `sampleRate` to `out`.
    FloatWavWriter (juce::OutputStream& out, int channels, juce::uint32 sampleRate, juce::int64 frames);

    // Appends `count` frames of `buffer` from frame `start` on (at most `largestBlock` at a
    // time); false when the stream did not take them, or the header before them.
    bool write (const juce::AudioBuffer<float>& buffer, int start, int count);

    // Flushes the stream; false when it did not take everything or fewer frames were written
    // than the header announced.
    bool finish();

    // The header's bytes for a file of `frames` frames, as written first.
    static juce::MemoryBlock header (int channels, juce::uint32 sampleRate, juce::int64 frames);

    static constexpr int largestBlock = 4096;

private:
    juce::OutputStream& out;
    const int channels;
    const juce::int64 frames;
    juce::int64 written = 0;
    bool failed = false;
    std::vector<char> interleaved;
};
} // namespace calderinerender
