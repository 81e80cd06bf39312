/*
 * Presents a WAV file's audio under a newly made header as one seekable stream. The constructor
 * lays the stream out as pieces in order: the made header with the format chunk, the source's data
 * span, and a zero pad byte when that span is odd. read walks the pieces from the current
 * position, copying made bytes from memory and seeking the source for the rest. It also records
 * where the source first fell short.
 */
#include "tools/calderine-render/FmtAndDataStream.h"

#include <cstring>
#include <functional>

namespace calderinerender
{
namespace
{
juce::MemoryBlock bytesOf (const std::function<void (juce::MemoryOutputStream&)>& write)
{
    juce::MemoryBlock bytes;
    juce::MemoryOutputStream out (bytes, false);
    write (out);
    out.flush();
    return bytes;
}

juce::int64 padded (juce::int64 size)
{
    return size + (size & 1);
}
} // namespace

FmtAndDataStream::FmtAndDataStream (std::unique_ptr<juce::InputStream> sourceToUse, const juce::MemoryBlock& formatContent,
                                    const ChunkSpan& data)
    : source (std::move (sourceToUse))
{
    const auto formatSize = (juce::int64) formatContent.getSize();
    // Chunks are padded to an even length. For example, a 16-byte format and 1001 bytes of audio
    // give 8 + 16 + 8 + 1002 = 1034, and a RIFF size of 1038.
    const auto formatAndData = 8 + padded (formatSize) + 8 + padded (data.size);
    const bool rf64 = 4 + formatAndData > (juce::int64) 0xffffffff;

    addMade (bytesOf ([&] (juce::MemoryOutputStream& out) {
        if (rf64)
        {
            // The sizes live in the "ds64" chunk; the 32-bit fields say so with all bits set.
            out.write ("RF64", 4);
            out.writeInt (-1);
            out.write ("WAVEds64", 8);
            out.writeInt (28);
            // The RF64 size also counts the ds64 chunk itself: 8 bytes of chunk header and 28 of
            // content.
            out.writeInt64 (4 + 8 + 28 + formatAndData);
            out.writeInt64 (data.size);
            out.writeInt64 (0); // sample count: only for formats whose frames the header cannot tell
            out.writeInt (0);   // no table of other large chunks
        }
        else
        {
            out.write ("RIFF", 4);
            out.writeInt ((int) (juce::uint32) (4 + formatAndData));
            out.write ("WAVE", 4);
        }

        out.write ("fmt ", 4);
        out.writeInt ((int) (juce::uint32) formatSize);
        out << formatContent;

        if ((formatSize & 1) != 0)
            out.writeByte (0);

        out.write ("data", 4);
        out.writeInt (rf64 ? -1 : (int) (juce::uint32) data.size);
    }));
    // The header piece ends here, so this is where the audio begins; with a 16-byte format, at 44.
    dataStart = totalLength;
    addFromSource (data);

    if ((data.size & 1) != 0)
        addMade (bytesOf ([] (juce::MemoryOutputStream& out) { out.writeByte (0); }));
}

void FmtAndDataStream::addMade (const juce::MemoryBlock& bytes)
{
    pieces.push_back ({ totalLength, (juce::int64) bytes.getSize(), bytes });
    totalLength += (juce::int64) bytes.getSize();
}

void FmtAndDataStream::addFromSource (const ChunkSpan& span)
{
    pieces.push_back ({ totalLength, span.size, {}, span.start });
    totalLength += span.size;
}

bool FmtAndDataStream::setPosition (juce::int64 newPosition)
{
    // Positions are clamped to the stream's length, so a seek always succeeds and a read at the
    // end returns nothing.
    position = juce::jlimit ((juce::int64) 0, totalLength, newPosition);
    return true;
}

int FmtAndDataStream::read (void* destination, int bytes)
{
    auto* out = static_cast<char*> (destination);
    int done = 0;

    for (const auto& piece : pieces)
    {
        const auto end = piece.start + piece.length;

        // Pieces that end at or before the position are skipped, and once the request is filled
        // the rest are passed over.
        if (done >= bytes || position >= end)
            continue;

        const auto offset = position - piece.start;
        const auto wanted = (int) std::min<juce::int64> (bytes - done, end - position);

        int got = wanted;

        if (piece.sourceStart < 0)
            std::memcpy (out + done, static_cast<const char*> (piece.made.getData()) + offset, (size_t) wanted);
        else
            got = source->setPosition (piece.sourceStart + offset) ? juce::jmax (0, source->read (out + done, wanted)) : 0;

        done += got;
        position += got;

        // A short source read stops the whole read and leaves later pieces unread; only the first
        // such position is kept.
        if (got < wanted)
        {
            if (! shortRead)
                shortRead = position;
            break;
        }
    }

    return done;
}
} // namespace calderinerender
