#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace calderinerender
{
// Where a chunk's content lies in the file.
struct ChunkSpan
{
    juce::int64 start = 0; // the first byte after the chunk's 8-byte header
    juce::int64 size = 0;  // as declared (for an RF64 "data" chunk, as its ds64 chunk declares)
};

// The two chunks of a WAV file that hold its audio.
struct WavChunks
{
    ChunkSpan format;
    std::optional<ChunkSpan> data;
};

// Walks the chunks of a RIFF (or RF64) WAVE file in `source` without reading what they hold, and
// finds its "fmt " and "data" chunks. Every chunk must end inside the RIFF chunk and the file, and
// the RIFF chunk inside the file, so that nothing declared is missing: otherwise the run fails
// with one line naming the chunk and `name` (a data chunk that is cut short says so). The last
// chunk's pad byte may be missing (many writers leave it out), and bytes after the RIFF chunk
// are not chunks. A file that is not RIFF WAVE, has no "fmt " chunk (or one too short to hold a
// format) or has two "fmt " or two "data" chunks is refused as well.
WavChunks walkWavChunks (juce::InputStream& source, const juce::String& name);
} // namespace calderinerender
