#include "tools/calderine-render/RiffChunks.h"

#include "tools/calderine-render/Failure.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace calderinerender
{
namespace
{
constexpr juce::int64 headerSize = 8;    // a chunk's id and its 32-bit size
constexpr juce::int64 formatSize = 16;   // the fields every "fmt " chunk holds
constexpr juce::int64 formatRead = 40;   // the largest format the tool reads: an extensible one
constexpr juce::int64 ds64Size = 28;     // RF64's 64-bit RIFF and data sizes and sample count
constexpr juce::uint32 sizeInDs64 = 0xffffffff;
constexpr juce::uint32 ffmpegMark = 0xffffffff;
constexpr juce::uint32 soxMark = 0x7ffff000;

// Past anything a file or stream will hold, and below what the sums here could overflow with:
// the most a ds64 size is taken for, and where a RIFF chunk of unknown size ends in a stream.
constexpr juce::int64 beyondAnyInput = std::numeric_limits<juce::int64>::max() / 4;

struct ChunkHeader
{
    char id[4];
    juce::uint32 size;
};

juce::int64 padded (juce::int64 size)
{
    return size + (size & 1);
}

class Walk
{
public:
    Walk (juce::InputStream& sourceToUse, const juce::String& nameToUse)
        : source (sourceToUse), name (nameToUse), fileSize (sourceToUse.getTotalLength()), stream (fileSize < 0)
    {
    }

    WavChunks run()
    {
        if (! stream && fileSize < 12)
            notAWav();

        ChunkHeader riff {};
        char form[4] {};

        if (! tryHeader (0, riff) || ! tryRead (headerSize, form, 4))
            notAWav();

        const bool rf64 = is (riff.id, "RF64");

        if (! (is (riff.id, "RIFF") || rf64) || ! is (form, "WAVE"))
            notAWav();

        juce::int64 riffEnd = headerSize + riff.size;
        juce::int64 position = 12;
        std::optional<juce::int64> rf64DataSize;
        bool rf64Marked = false;

        // RF64 keeps the sizes that do not fit 32 bits in a "ds64" chunk, which comes first.
        if (rf64)
        {
            ChunkHeader ds64 {};

            if (! tryHeader (position, ds64))
                fail ("the input is RF64, but ends before the \"ds64\" chunk that holds its sizes: " + name);

            if (! is (ds64.id, "ds64"))
                fail ("the input is RF64, but its first chunk is " + quoted (ds64.id)
                      + ", not the \"ds64\" chunk that holds its sizes: " + name);

            if (ds64.size < ds64Size)
                fail ("the input's \"ds64\" chunk holds " + juce::String (ds64.size) + " bytes, too few for the "
                      + juce::String (ds64Size) + " bytes of RF64's sizes: " + name);

            if (! stream && fileSize < position + headerSize + ds64.size)
                runsPastTheEnd (ds64.id, position, ds64.size, fileSize - position - headerSize, "the file");

            const auto riffSize = readSize64 (position, ds64);
            rf64DataSize = readSize64 (position, ds64, 8);
            riffEnd = headerSize + riffSize;

            // A streaming writer (ffmpeg's "-rf64 always" into a pipe) leaves the sizes at zero:
            // the RIFF chunk goes on to the end, and so does audio whose size is left to them.
            if (riffSize == 0 && *rf64DataSize == 0)
            {
                rf64Marked = true;
                riffEnd = stream ? beyondAnyInput : fileSize;
            }

            // A stream cannot come back for it: the walk goes on after it.
            if (stream)
                position += headerSize + padded (ds64.size);
        }

        const auto end = stream ? riffEnd : std::min (riffEnd, fileSize);
        WavChunks found;
        bool foundFormat = false;
        juce::int64 lastContentEnd = 0;
        bool lastIsOdd = false;

        // Fewer than 8 bytes left cannot hold a chunk: a stray byte counted in the RIFF size, or
        // the pad byte of a chunk the RIFF size leaves out.
        while (position + headerSize <= end)
        {
            ChunkHeader header {};

            if (! tryHeader (position, header))
            {
                if (stream)
                    break; // the stream ended between chunks: there is no audio after this

                fail ("cannot read input file: " + name);
            }

            ChunkSpan span { position + headerSize,
                             rf64DataSize && is (header.id, "data") && header.size == sizeInDs64 ? *rf64DataSize
                                                                                                  : (juce::int64) header.size };

            // A streaming writer's mark: the audio goes on to the end, wherever that is (in a file that
            // does not end exactly there, before it or, past 4 GiB, after it).
            const bool marked = is (header.id, "data")
                                && (rf64 ? rf64Marked && header.size == sizeInDs64
                                         : isLengthMark (header.size, foundFormat ? blockAlign (found) : 0)
                                               && riffSizeGoesWith (riffEnd, span)
                                               && (stream || (fileSize != span.start + span.size
                                                              && fileSize != span.start + padded (span.size))));

            if (marked)
            {
                found.lengthMark = header.size;
                found.markedInDs64 = rf64;
                span.size = stream ? -1 : fileSize - span.start;
            }
            else if (! stream && span.size > end - span.start)
            {
                runsPastTheEnd (header.id, position, span.size, end - span.start, riffEnd < fileSize ? "the RIFF chunk" : "the file");
            }

            if (is (header.id, "fmt "))
            {
                if (foundFormat)
                    twoChunks (header.id, found.format.start - headerSize, position);

                if (span.size < formatSize)
                    fail ("the input's \"fmt \" chunk holds " + juce::String (span.size)
                          + " bytes, too few to describe its audio: " + name);

                found.format = span;
                const auto wanted = (int) std::min (span.size, formatRead);
                found.formatBytes.setSize ((size_t) wanted);

                if (! tryRead (span.start, found.formatBytes.getData(), wanted))
                    endedInside (header.id, position, span.size);

                foundFormat = true;
            }
            else if (is (header.id, "data"))
            {
                if (found.data)
                    twoChunks (header.id, found.data->start - headerSize, position);

                found.data = span;

                // The audio is what a stream is read for next; whatever follows it is never seen.
                if (stream)
                {
                    if (! foundFormat)
                        fail ("the input's audio comes before its \"fmt \" chunk, and a stream cannot go back to it: "
                              + name);
                    break;
                }

                if (found.lengthMark)
                    break; // it takes the rest of the file
            }

            lastContentEnd = span.start + span.size;
            lastIsOdd = (span.size & 1) != 0;
            position = lastContentEnd + (lastIsOdd ? 1 : 0);

            // A stream's chunks are skipped by reading them: one that ends early is cut short. Its
            // pad byte is skipped with the next header, since the last one may be missing.
            if (stream && ! source.setPosition (lastContentEnd))
                endedInside (header.id, span.start - headerSize, span.size);
        }

        // The RIFF size may count the last chunk's pad byte where the file leaves it out.
        const bool onlyPadMissing = riffEnd == fileSize + 1 && lastIsOdd && lastContentEnd == fileSize;

        if (! stream && riffEnd > fileSize && ! onlyPadMissing && ! found.lengthMark)
            fail ("the input is cut short: its " + quoted (riff.id) + " chunk declares " + juce::String (riffEnd - headerSize)
                  + " bytes, the file holds " + juce::String (fileSize - headerSize) + ": " + name);

        if (! foundFormat)
            fail ("the input has no \"fmt \" chunk to describe its audio: " + name);

        return found;
    }

private:
    static bool is (const char* id, const char* expected) { return std::memcmp (id, expected, 4) == 0; }

    // The format's block align, as its chunk states it (checked later, with the other fields).
    static int blockAlign (const WavChunks& found)
    {
        const auto* bytes = static_cast<const char*> (found.formatBytes.getData());
        return found.formatBytes.getSize() >= 14 ? (int) juce::ByteOrder::littleEndianShort (bytes + 12) : 0;
    }

    // A streaming writer that marks the audio's length as unknown marks the RIFF chunk's too: all
    // bits set, or the size the marked audio would give it.
    static bool riffSizeGoesWith (juce::int64 riffEnd, const ChunkSpan& data)
    {
        return riffEnd == headerSize + 0xffffffffLL || riffEnd == data.start + data.size || riffEnd == data.start + padded (data.size);
    }

    // The chunk's id in quotes, each byte that is not printable ASCII as \xNN.
    static juce::String quoted (const char* id)
    {
        juce::String text ("\"");

        for (int i = 0; i < 4; ++i)
        {
            const auto byte = (unsigned char) id[i];

            if (byte >= 0x20 && byte < 0x7f && byte != '"' && byte != '\\')
                text << (char) byte;
            else
                text << "\\x" << juce::String::toHexString ((int) byte).paddedLeft ('0', 2);
        }

        return text + "\"";
    }

    [[noreturn]] void notAWav() const { fail ("not a WAV file: " + name); }

    [[noreturn]] void twoChunks (const char* id, juce::int64 first, juce::int64 second) const
    {
        fail ("the input has two " + quoted (id) + " chunks (at bytes " + juce::String (first) + " and "
              + juce::String (second) + "): " + name);
    }

    [[noreturn]] void runsPastTheEnd (const char* id, juce::int64 position, juce::int64 size, juce::int64 held,
                                      const char* container) const
    {
        const auto holds = juce::String (container) + " holds " + juce::String (held);

        if (is (id, "data"))
            fail ("the input is cut short: its \"data\" chunk declares " + juce::String (size) + " bytes, " + holds + ": " + name);

        fail ("the input is damaged: its " + quoted (id) + " chunk at byte " + juce::String (position) + " declares "
              + juce::String (size) + " bytes, " + holds + ": " + name);
    }

    // An input that ended inside a chunk it was reading or skipping.
    [[noreturn]] void endedInside (const char* id, juce::int64 position, juce::int64 size)
    {
        runsPastTheEnd (id, position, size, source.getPosition() - (position + headerSize), stream ? "the stream" : "the file");
    }

    bool tryRead (juce::int64 position, void* destination, int size)
    {
        return source.setPosition (position) && source.read (destination, size) == size;
    }

    bool tryHeader (juce::int64 position, ChunkHeader& header)
    {
        unsigned char bytes[headerSize];

        if (! tryRead (position, bytes, (int) headerSize))
            return false;

        std::memcpy (header.id, bytes, 4);
        header.size = juce::ByteOrder::littleEndianInt (bytes + 4);
        return true;
    }

    // A 64-bit size of the ds64 chunk at `position`, `offset` bytes into its content; one that does
    // not fit a file is as good as any other size past the end, and is kept below what the sums
    // above could overflow with.
    juce::int64 readSize64 (juce::int64 position, const ChunkHeader& ds64, juce::int64 offset = 0)
    {
        unsigned char bytes[8];

        if (! tryRead (position + headerSize + offset, bytes, 8))
            endedInside (ds64.id, position, ds64.size);

        const auto size = juce::ByteOrder::littleEndianInt64 (bytes);
        return (juce::int64) std::min<juce::uint64> (size, (juce::uint64) beyondAnyInput);
    }

    juce::InputStream& source;
    const juce::String name;
    const juce::int64 fileSize;
    const bool stream;
};
} // namespace

bool isLengthMark (juce::uint32 declaredDataSize, int blockAlign)
{
    // sox keeps its mark a whole number of frames: 0x7FFFEFFC for 24-bit stereo, say.
    const auto sox = blockAlign > 0 ? soxMark - soxMark % (juce::uint32) blockAlign : soxMark;
    return declaredDataSize == ffmpegMark || declaredDataSize == soxMark || declaredDataSize == sox;
}

WavChunks walkWavChunks (juce::InputStream& source, const juce::String& name)
{
    return Walk (source, name).run();
}
} // namespace calderinerender
