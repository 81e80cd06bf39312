/*
 * Checks a WAV format chunk field by field, and makes the plain format chunk that the framework's
 * reader is given later. readWavFormat reads the little-endian fields from the first 40 bytes the
 * chunk walk kept. It resolves an extensible format to its PCM or float sub-format. It then checks
 * the tag, channels, sample size, valid bits, block align and rate in that order.
 * formatChunkContent writes back only the checked fields as a 16-byte PCM or float chunk, so an
 * extensible input's extension and valid bits never reach the reader.
 */
#include "tools/calderine-render/WavFormat.h"

#include "tools/calderine-render/Failure.h"

#include <cstring>

namespace calderinerender
{
namespace
{
constexpr int pcmTag = 1;
constexpr int floatTag = 3;
constexpr int extensibleTag = 0xfffe;

// The size of an extensible format's chunk, and of the extension its cbSize field announces.
constexpr int extensibleChunkSize = 40;
// The smallest cbSize accepted; a larger one passes, but only the first 22 bytes of the extension
// are read.
constexpr int extensionSize = 22;

// An extensible format's sub-format is a GUID whose first four bytes are the plain format tag and
// whose other twelve are always these.
constexpr unsigned char subFormatTail[12] { 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71 };

juce::String hex (juce::uint32 value, int digits)
{
    // Pads to `digits` after upper-casing: a tag of 2 prints as 0x0002.
    return "0x" + juce::String::toHexString ((juce::int64) value).toUpperCase().paddedLeft ('0', digits);
}

// The GUID's bytes as it is usually written: {00000003-0000-0010-8000-00AA00389B71}.
juce::String guidText (const unsigned char* bytes)
{
    // Reads `count` bytes from `start`, reversed when the field is stored little-endian, as the
    // first three GUID fields are: bytes 03 00 00 00 print as 00000003.
    const auto field = [bytes] (int start, int count, bool littleEndian) {
        juce::String text;
        for (int i = 0; i < count; ++i)
            text << juce::String::toHexString ((int) bytes[start + (littleEndian ? count - 1 - i : i)]).paddedLeft ('0', 2);
        return text.toUpperCase();
    };
    return "{" + field (0, 4, true) + "-" + field (4, 2, true) + "-" + field (6, 2, true) + "-" + field (8, 2, false) + "-"
           + field (10, 6, false) + "}";
}
} // namespace

WavFormat readWavFormat (const WavChunks& chunks, const juce::String& name)
{
    // Zeroed first, so a chunk shorter than 40 bytes reads as zeros past its end rather than
    // leftover stack bytes.
    unsigned char bytes[extensibleChunkSize] {};
    const auto& span = chunks.format;
    std::memcpy (bytes, chunks.formatBytes.getData(), std::min<size_t> (chunks.formatBytes.getSize(), sizeof (bytes)));

    const auto u16 = [&bytes] (int at) { return (int) juce::ByteOrder::littleEndianShort (bytes + at); };
    const auto u32 = [&bytes] (int at) { return (juce::uint32) juce::ByteOrder::littleEndianInt (bytes + at); };

    const auto tag = u16 (0);
    const auto channels = u16 (2);
    const auto sampleRate = u32 (4);
    const auto blockAlign = u16 (12);
    const auto bits = u16 (14);
    const auto suffix = ": " + name;

    WavFormat format;
    format.floatingPoint = tag == floatTag;
    auto validBits = bits;

    if (tag == extensibleTag)
    {
        // Checks the declared size, not the bytes kept: bytes 16 to 39 below hold the extension
        // only if the chunk declared all 40.
        if (span.size < extensibleChunkSize)
            fail ("the input's extensible \"fmt \" chunk holds " + juce::String (span.size) + " bytes, too few for its "
                  + juce::String (extensibleChunkSize) + "-byte format" + suffix);

        if (u16 (16) < extensionSize)
            fail ("the input's format extension size is " + juce::String (u16 (16)) + " bytes; an extensible format's is "
                  + juce::String (extensionSize) + suffix);

        const auto* guid = bytes + 24;
        const auto subFormat = u32 (24);

        if ((subFormat != pcmTag && subFormat != floatTag) || std::memcmp (guid + 4, subFormatTail, sizeof (subFormatTail)) != 0)
            fail ("the input's sub-format is " + guidText (guid) + "; only PCM and IEEE float samples are rendered" + suffix);

        format.floatingPoint = subFormat == floatTag;
        // Valid bits sit at offset 18; for plain PCM or float they stay equal to the container
        // size.
        validBits = u16 (18);
    }
    else if (tag != pcmTag && tag != floatTag)
    {
        fail ("the input's format tag is " + hex ((juce::uint32) tag, 4)
              + "; only PCM (0x0001), IEEE float (0x0003) and extensible (0xFFFE) formats are rendered" + suffix);
    }

    if (channels < 1 || channels > 2)
        fail ("the input has " + juce::String (channels) + " channels; only mono and stereo are supported" + suffix);

    // Float samples must fill 32 bits, so 64-bit floats are refused here, and so are 12- or 20-bit
    // integers.
    const bool decodable = format.floatingPoint ? bits == 32 : (bits == 8 || bits == 16 || bits == 24 || bits == 32);

    if (! decodable)
        fail ("cannot decode " + juce::String (bits) + "-bit " + (format.floatingPoint ? "floating-point" : "integer")
              + " samples" + suffix);

    // Fewer valid bits than the container holds (24 in 32, say) are read as the whole container:
    // the bits below them are zero. Zero means the writer did not say.
    if (validBits > bits)
        fail ("the input's valid bits per sample are " + juce::String (validBits) + ", more than its "
              + juce::String (bits) + "-bit samples hold" + suffix);

    format.channels = channels;
    format.bitsPerSample = bits;

    // Compared with the frame these fields make: stereo 24-bit must declare 6 bytes, mono 16-bit
    // 2.
    if (blockAlign != format.bytesPerFrame())
        fail ("the input's block align is " + juce::String (blockAlign) + " bytes; " + juce::String (channels) + " channel"
              + (channels > 1 ? "s" : "") + " of " + juce::String (bits) + "-bit samples take "
              + juce::String (format.bytesPerFrame()) + suffix);

    if (sampleRate < lowestSampleRate || sampleRate > highestSampleRate)
        fail ("unsupported sample rate " + juce::String ((juce::int64) sampleRate) + " Hz (" + juce::String ((int) lowestSampleRate)
              + " to " + juce::String ((int) highestSampleRate) + " Hz are rendered)" + suffix);

    format.sampleRate = sampleRate;
    return format;
}

juce::MemoryBlock formatChunkContent (const WavFormat& format)
{
    juce::MemoryBlock content;
    juce::MemoryOutputStream out (content, false);
    // Fields go in the order of a 16-byte format chunk, little-endian as JUCE's output streams
    // write them; the byte rate is derived, so 48000 Hz stereo 16-bit gives 48000 × 4 = 192000.
    out.writeShort ((short) (format.floatingPoint ? floatTag : pcmTag));
    out.writeShort ((short) format.channels);
    out.writeInt ((int) format.sampleRate);
    out.writeInt ((int) (format.sampleRate * (juce::uint32) format.bytesPerFrame()));
    out.writeShort ((short) format.bytesPerFrame());
    out.writeShort ((short) format.bitsPerSample);
    out.flush();
    return content;
}
} // namespace calderinerender
