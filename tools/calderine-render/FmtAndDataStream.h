#pragma once

#include "tools/calderine-render/RiffChunks.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <optional>
#include <vector>

namespace calderinerender
{
// A WAV file's audio as a WAV file of its own: a RIFF header and a "fmt " chunk made here, then
// the source's audio (the stretch `data` of it), read from the source as it is asked for. A
// reader handed this stream never meets the file's other chunks nor its own format chunk,
// whatever they hold. Audio too large for 32-bit sizes gets an RF64 header.
class FmtAndDataStream : public juce::InputStream
{
public:
    FmtAndDataStream (std::unique_ptr<juce::InputStream> source, const juce::MemoryBlock& formatContent,
                      const ChunkSpan& data);

    juce::int64 getTotalLength() override { return totalLength; }
    bool isExhausted() override { return position >= totalLength; }
    juce::int64 getPosition() override { return position; }
    bool setPosition (juce::int64 newPosition) override;
    int read (void* destination, int bytes) override;

    // Where in this stream the audio starts.
    juce::int64 audioStart() const { return dataStart; }

    // Where in this stream the first read that the source could not fill came short, if one did
    // (a read error, or a file that shrank since its chunks were walked).
    std::optional<juce::int64> firstShortRead() const { return shortRead; }

private:
    // A stretch of this stream: bytes made here, or a stretch of the source.
    struct Piece
    {
        juce::int64 start = 0;
        juce::int64 length = 0;
        juce::MemoryBlock made;
        juce::int64 sourceStart = -1; // -1: `made` holds the bytes
    };

    void addMade (const juce::MemoryBlock& bytes);
    void addFromSource (const ChunkSpan& span);

    std::unique_ptr<juce::InputStream> source;
    std::vector<Piece> pieces;
    juce::int64 totalLength = 0;
    juce::int64 position = 0;
    juce::int64 dataStart = 0;
    std::optional<juce::int64> shortRead;
};
} // namespace calderinerender
