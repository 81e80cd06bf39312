#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <optional>
#include <vector>

namespace calderinerender
{
// Writes a WAV file of 32-bit floating-point samples in order. Where the length is known before
// the first sample, the header is written first and right, never to be gone back to, so the file
// can go into a pipe or a device as well as into a file. Where it is not:
// - an output that can go back (a file, standard output redirected into one) gets a header with
//   room for RF64's sizes kept in a "JUNK" chunk, and its sizes are written when the audio is
//   complete, as RF64 when it passes 4 GiB;
// - one that cannot (a pipe, a device, a file appended to) gets the streaming writers' mark for a
//   length not known, all bits set in the RIFF and data sizes, which other programs read to the end.
// Audio too large for 32-bit sizes gets an RF64 header.
class FloatWavWriter
{
public:
    // Writes the header of `frames` frames (when known) of `channels` channels at `sampleRate` to
    // `out`; `canGoBack` tells whether `out` takes setPosition back to its start.
    FloatWavWriter (juce::OutputStream& out, int channels, juce::uint32 sampleRate, std::optional<juce::int64> frames,
                    bool canGoBack);

    // Appends `count` frames of `buffer` from frame `start` on (at most `largestBlock` at a
    // time); false when the stream did not take them, or the header before them.
    bool write (const juce::AudioBuffer<float>& buffer, int start, int count);

    // Writes the sizes where they were not known, and flushes the stream; false when it did not
    // take everything or fewer frames were written than the header announced.
    bool finish();

    enum class Sizes
    {
        exact,    // the sizes of `frames` frames
        reserved, // the same, with room for RF64's sizes kept where a RIFF file has no need of them
        unknown,  // the streaming writers' mark
    };

    // The header's bytes for a file of `frames` frames (ignored for `unknown`).
    static juce::MemoryBlock header (int channels, juce::uint32 sampleRate, juce::int64 frames, Sizes sizes = Sizes::exact);

    static constexpr int largestBlock = 4096;

private:
    juce::OutputStream& out;
    const int channels;
    const juce::uint32 sampleRate;
    const std::optional<juce::int64> frames;
    const bool sizesAtTheEnd;
    juce::int64 written = 0;
    bool failed = false;
    std::vector<char> interleaved;
};
} // namespace calderinerender
