#pragma once

#include "tools/calderine-render/RiffChunks.h"

#include <juce_core/juce_core.h>

namespace calderinerender
{
// What a WAV file's "fmt " chunk says of its samples, once checked: only what the tool renders
// exactly passes.
struct WavFormat
{
    bool floatingPoint = false;
    int channels = 0;
    juce::uint32 sampleRate = 0;
    int bitsPerSample = 0; // the container: 8, 16, 24 or 32 (floating point: 32)

    int bytesPerFrame() const { return channels * bitsPerSample / 8; }
};

// The lowest and highest sample rates the tool renders at.
constexpr juce::uint32 lowestSampleRate = 8000;
constexpr juce::uint32 highestSampleRate = 768000;

// Checks the "fmt " chunk that the walk over `chunks` read (of an input called `name` in messages).
// Refuses, with one line naming the field and its value, a format tag other than PCM, IEEE float
// or an extensible format of either, a channel count other than 1 or 2, samples other than 8-,
// 16-, 24- or 32-bit integers or 32-bit floats (an extensible format's valid bits may be fewer
// than its container's), a block align other than the frame those make, and a sample rate
// outside the range above. The byte rate is not looked at: nothing is computed from it.
WavFormat readWavFormat (const WavChunks& chunks, const juce::String& name);

// A plain 16-byte "fmt " chunk's content for `format`, every field computed from the checked ones.
juce::MemoryBlock formatChunkContent (const WavFormat& format);
} // namespace calderinerender
