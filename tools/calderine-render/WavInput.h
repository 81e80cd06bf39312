#pragma once

#include "tools/calderine-render/WavFormat.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <functional>
#include <memory>
#include <optional>

namespace juce
{
class AudioFormatReader;
}

namespace calderinerender
{
class FmtAndDataStream;

// The audio of a WAV file or stream, read block by block. Its chunks are walked first (see
// walkWavChunks) and its format checked (see readWavFormat); the framework's reader is then given
// a format chunk made from the checked fields and the input's audio alone, so no other chunk and
// no field of the input's own is ever parsed by it. A file (a source of known length) may hold its
// chunks in any order; a stream is read once, forward, and its length may be known only when it
// ends. Every failure is one line naming the input: a damaged input, a format the tool does not
// render exactly, no audio, audio that cannot be read to its end (or that a stream does not hold
// to the length it declares), and a sample that is not a finite number.
class WavInput
{
public:
    // `source` is the input called `name` in messages; `readError`, when given, tells why a read
    // of it came short (the system's reason; empty when a stream simply ended).
    WavInput (std::unique_ptr<juce::InputStream> source, const juce::String& name,
              std::function<juce::String()> readError = {});
    ~WavInput();

    WavInput (const WavInput&) = delete;
    WavInput& operator= (const WavInput&) = delete;

    const WavFormat& format() const { return checked; }

    // The number of frames, when it is known: from the start for a file or a stream that declares
    // it, once read() has met the end for a stream read to its end.
    std::optional<juce::int64> lengthInFrames() const { return frames; }

    // Reads the next frames, up to `count` (at most the buffer's length), into the start of
    // `buffer`, which has a channel for each of the input's; returns how many: fewer than `count`
    // only at the end of the audio.
    int read (juce::AudioBuffer<float>& buffer, int count);

    // What a successful run says of the input besides its report, one line each (a length mark
    // read to the end, bytes of a frame cut short left out), once the audio has been read.
    juce::StringArray notes() const;

private:
    [[noreturn]] void failAt (juce::int64 frame, const juce::String& what) const;

    const juce::String name;
    const std::function<juce::String()> readError;
    WavFormat checked;
    juce::int64 declaredBytes = -1; // the data chunk's size; -1 when the audio lasts until a stream ends
    std::optional<juce::int64> frames;
    std::optional<juce::uint32> lengthMark;
    bool markedInDs64 = false;
    int partialFrameBytes = 0;
    juce::int64 next = 0;
    FmtAndDataStream* stream = nullptr; // owned by the reader
    std::unique_ptr<juce::AudioFormatReader> reader;
};
} // namespace calderinerender
