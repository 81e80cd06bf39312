#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace calderinerender
{
// Where a chunk's content lies in the input.
struct ChunkSpan
{
    juce::int64 start = 0; // the first byte after the chunk's 8-byte header
    juce::int64 size = 0;  // as declared (for an RF64 "data" chunk, as its ds64 chunk declares);
                           // -1 for audio that lasts until a stream ends
};

// The two chunks of a WAV file that hold its audio.
struct WavChunks
{
    ChunkSpan format;
    juce::MemoryBlock formatBytes; // the first 40 bytes of the "fmt " chunk at most, read as it was passed
    std::optional<ChunkSpan> data;

    // The "data" chunk's size when it was a streaming writer's mark for a length it did not know,
    // and the audio is read to the end of the file or stream instead.
    std::optional<juce::uint32> lengthMark;

    // The mark is an RF64 writer's: its "ds64" chunk declares the RIFF and "data" sizes as zero
    // (the "data" chunk's own size, all bits set, leaves its size to that chunk).
    bool markedInDs64 = false;
};

// The sizes that streaming writers put in a "data" chunk's header when they cannot know the
// length: ffmpeg's (all bits set) and sox's (0x7FFFF000, less what makes no whole frame of
// `blockAlign` bytes when that is known).
bool isLengthMark (juce::uint32 declaredDataSize, int blockAlign);

// Walks the chunks of a RIFF (or RF64) WAVE input in `source` without reading what they hold
// (but the format), and finds its "fmt " and "data" chunks.
//
// A file (a source of known length) is walked to the end of its RIFF chunk. Every chunk must end
// inside the RIFF chunk and the file, and the RIFF chunk inside the file, so that nothing declared
// is missing: otherwise the run fails with one line naming the chunk and `name` (a data chunk that
// is cut short says so). The last chunk's pad byte may be missing (many writers leave it out), and
// bytes after the RIFF chunk are not chunks.
//
// A stream (a source of unknown length, read forward only) is walked up to its audio, which is
// left to be read next: the chunks before it are read and skipped in order, what follows it is
// never looked at, and a "fmt " chunk that would come after the audio is refused.
//
// In both, a "data" chunk whose size is a length mark (with the RIFF size that goes with it) is
// audio up to the end of the file or stream, and so is an RF64 "data" chunk whose "ds64" chunk
// declares the RIFF and data sizes as zero. Input that is not RIFF or RF64 WAVE is refused as not
// a WAV file; one that is, but has no "ds64" chunk first (RF64) or one too short for its sizes,
// no "fmt " chunk (or one too short to hold a format), or two "fmt " or two "data" chunks, is
// refused saying so.
WavChunks walkWavChunks (juce::InputStream& source, const juce::String& name);
} // namespace calderinerender
