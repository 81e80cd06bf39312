#pragma once

#include "tools/calderine-render/WavFormat.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <functional>
#include <memory>

namespace juce
{
class AudioFormatReader;
}

namespace calderinerender
{
class FmtAndDataStream;

// The audio of a WAV file, read block by block. Its chunks are walked first (see walkWavChunks)
// and its format checked (see readWavFormat); the framework's reader is then given a format chunk
// made from the checked fields and the file's audio alone, so no other chunk and no field of the
// file's own is ever parsed by it. Every failure is one line naming the file: a damaged file, a
// format the tool does not render exactly, no audio, audio that cannot be read to its end, and a
// sample that is not a finite number.
class WavInput
{
public:
    // `source` is the file called `name` in messages; `readError`, when given, tells why a read
    // of it came short (the system's reason).
    WavInput (std::unique_ptr<juce::InputStream> source, const juce::String& name,
              std::function<juce::String()> readError = {});
    ~WavInput();

    WavInput (const WavInput&) = delete;
    WavInput& operator= (const WavInput&) = delete;

    const WavFormat& format() const { return checked; }
    juce::int64 lengthInFrames() const { return frames; }

    // Bytes at the end of the audio that make no whole frame, and are not rendered.
    int ignoredBytes() const { return partialFrameBytes; }

    // Reads the next frames, up to `count` (at most the buffer's length), into the start of
    // `buffer`, which has a channel for each of the input's; returns how many, 0 at the end.
    int read (juce::AudioBuffer<float>& buffer, int count);

private:
    [[noreturn]] void failAt (juce::int64 frame, const juce::String& what) const;

    const juce::String name;
    const std::function<juce::String()> readError;
    WavFormat checked;
    juce::int64 frames = 0;
    int partialFrameBytes = 0;
    juce::int64 next = 0;
    FmtAndDataStream* stream = nullptr; // owned by the reader
    std::unique_ptr<juce::AudioFormatReader> reader;
};
} // namespace calderinerender
