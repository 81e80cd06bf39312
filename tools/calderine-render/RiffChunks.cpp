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
constexpr juce::int64 ds64Size = 28;     // RF64's 64-bit RIFF and data sizes and sample count
constexpr juce::uint32 sizeInDs64 = 0xffffffff;

struct ChunkHeader
{
    char id[4];
    juce::uint32 size;
};

class Walk
{
public:
    Walk (juce::InputStream& sourceToUse, const juce::String& nameToUse)
        : source (sourceToUse), name (nameToUse), fileSize (sourceToUse.getTotalLength())
    {
        if (fileSize < 0)
            fail ("cannot read input file: " + name);
    }

    WavChunks run()
    {
        if (fileSize < 12)
            notAWav();

        const auto riff = headerAt (0);
        char form[4];
        read (headerSize, form, 4);
        const bool rf64 = is (riff.id, "RF64");

        if (! (is (riff.id, "RIFF") || rf64) || ! is (form, "WAVE"))
            notAWav();

        juce::int64 riffSize = riff.size;
        juce::int64 position = 12;
        std::optional<juce::int64> rf64DataSize;

        // RF64 keeps the sizes that do not fit 32 bits in a "ds64" chunk, which comes first.
        if (rf64)
        {
            if (fileSize < position + headerSize + ds64Size)
                notAWav();

            const auto ds64 = headerAt (position);

            if (! is (ds64.id, "ds64") || ds64.size < ds64Size)
                notAWav();

            riffSize = readSize64 (position + headerSize);
            rf64DataSize = readSize64 (position + headerSize + 8);
        }

        const auto riffEnd = headerSize + riffSize;
        const auto end = std::min (riffEnd, fileSize);
        WavChunks found;
        bool foundFormat = false;
        juce::int64 lastContentEnd = 0;
        bool lastIsOdd = false;

        // Fewer than 8 bytes left cannot hold a chunk: a stray byte counted in the RIFF size, or
        // the pad byte of a chunk the RIFF size leaves out.
        while (position + headerSize <= end)
        {
            const auto header = headerAt (position);
            const ChunkSpan span { position + headerSize,
                                   rf64DataSize && is (header.id, "data") && header.size == sizeInDs64
                                       ? *rf64DataSize
                                       : (juce::int64) header.size };

            if (span.size > end - span.start)
                runsPastTheEnd (header.id, position, span, end, riffEnd);

            if (is (header.id, "fmt "))
            {
                if (foundFormat)
                    twoChunks (header.id, found.format.start - headerSize, position);

                if (span.size < formatSize)
                    fail ("the input's \"fmt \" chunk holds " + juce::String (span.size)
                          + " bytes, too few to describe its audio: " + name);

                found.format = span;
                foundFormat = true;
            }
            else if (is (header.id, "data"))
            {
                if (found.data)
                    twoChunks (header.id, found.data->start - headerSize, position);

                found.data = span;
            }

            lastContentEnd = span.start + span.size;
            lastIsOdd = (span.size & 1) != 0;
            position = lastContentEnd + (lastIsOdd ? 1 : 0);
        }

        // The RIFF size may count the last chunk's pad byte where the file leaves it out.
        const bool onlyPadMissing = riffEnd == fileSize + 1 && lastIsOdd && lastContentEnd == fileSize;

        if (riffEnd > fileSize && ! onlyPadMissing)
            fail ("the input is cut short: its " + quoted (riff.id) + " chunk declares " + juce::String (riffSize)
                  + " bytes, the file holds " + juce::String (fileSize - headerSize) + ": " + name);

        if (! foundFormat)
            notAWav();

        return found;
    }

private:
    static bool is (const char* id, const char* expected) { return std::memcmp (id, expected, 4) == 0; }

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

    [[noreturn]] void runsPastTheEnd (const char* id, juce::int64 position, const ChunkSpan& span, juce::int64 end,
                                      juce::int64 riffEnd) const
    {
        const auto held = juce::String (end - span.start);
        const juce::String container (riffEnd < fileSize ? "the RIFF chunk holds " : "the file holds ");

        if (is (id, "data"))
            fail ("the input is cut short: its \"data\" chunk declares " + juce::String (span.size) + " bytes, "
                  + container + held + ": " + name);

        fail ("the input is damaged: its " + quoted (id) + " chunk at byte " + juce::String (position) + " declares "
              + juce::String (span.size) + " bytes, " + container + held + ": " + name);
    }

    void read (juce::int64 position, void* destination, int size)
    {
        if (! source.setPosition (position) || source.read (destination, size) != size)
            fail ("cannot read input file: " + name);
    }

    ChunkHeader headerAt (juce::int64 position)
    {
        unsigned char bytes[headerSize];
        read (position, bytes, (int) headerSize);
        ChunkHeader header;
        std::memcpy (header.id, bytes, 4);
        header.size = juce::ByteOrder::littleEndianInt (bytes + 4);
        return header;
    }

    // A 64-bit size of the ds64 chunk; one that does not fit a file is as good as any other
    // size past the end, and is kept below what the sums above could overflow with.
    juce::int64 readSize64 (juce::int64 position)
    {
        unsigned char bytes[8];
        read (position, bytes, 8);
        const auto size = juce::ByteOrder::littleEndianInt64 (bytes);
        return (juce::int64) std::min<juce::uint64> (size, (juce::uint64) std::numeric_limits<juce::int64>::max() / 4);
    }

    juce::InputStream& source;
    const juce::String name;
    const juce::int64 fileSize;
};
} // namespace

WavChunks walkWavChunks (juce::InputStream& source, const juce::String& name)
{
    return Walk (source, name).run();
}
} // namespace calderinerender
