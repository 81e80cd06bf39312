/*
 * Builds the header of a 32-bit float WAV file and streams interleaved samples after it. header
 * produces all three header shapes from one set of sizes. The constructor writes it once, and
 * write converts each block from the buffer's separate channels into little-endian interleaved
 * frames. Where sizes were reserved, finish goes back to position zero and writes a header of the
 * same length with the real frame count. A failed write sets `failed`, so later writes are skipped
 * and finish reports the failure.
 */
#include "tools/calderine-render/FloatWavWriter.h"

#include <cstring>

namespace calderinerender
{
namespace
{
constexpr int extensibleFormatSize = 40;
constexpr int ds64Size = 28;

// WAVE_FORMAT_EXTENSIBLE's sub-format for IEEE float samples.
constexpr unsigned char floatSubFormat[16] { 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                                             0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71 };
} // namespace

juce::MemoryBlock FloatWavWriter::header (int channels, juce::uint32 sampleRate, juce::int64 frames, Sizes sizes)
{
    const auto bytesPerFrame = channels * 4;
    const auto dataSize = sizes == Sizes::unknown ? 0 : frames * bytesPerFrame;
    const auto reserved = sizes == Sizes::reserved ? 8 + ds64Size : 0;
    // riffSize excludes the 8 bytes of "RIFF" and its own size field. For example, 2 channels and
    // 1000 exact frames give bytesPerFrame 8, dataSize 8000, riffSize 4 + 48 + 8 + 8000 = 8060,
    // and a file of 8068 bytes.
    const auto riffSize = 4 + reserved + (8 + extensibleFormatSize) + 8 + dataSize; // 4-byte samples: never a pad byte
    // `unknown` never becomes RF64, because its sizes are marks rather than counts.
    const bool rf64 = sizes != Sizes::unknown && riffSize > (juce::int64) 0xffffffff;

    juce::MemoryBlock bytes;
    juce::MemoryOutputStream out (bytes, false);

    if (rf64)
    {
        // The sizes live in the "ds64" chunk; the 32-bit fields say so with all bits set.
        out.write ("RF64", 4);
        out.writeInt (-1);
        out.write ("WAVEds64", 8);
        out.writeInt (ds64Size);
        // With reserved room, the JUNK chunk's 36 bytes are already in riffSize and become the
        // ds64 chunk. Without it, the ds64 chunk is extra, so its 8 + 28 bytes are added.
        out.writeInt64 (riffSize + (reserved > 0 ? 0 : 8 + ds64Size));
        out.writeInt64 (dataSize);
        out.writeInt64 (frames);
        out.writeInt (0); // no table of other large chunks
    }
    else
    {
        out.write ("RIFF", 4);
        out.writeInt (sizes == Sizes::unknown ? -1 : (int) (juce::uint32) riffSize);
        out.write ("WAVE", 4);

        // Room for the ds64 chunk, which a file that passes 4 GiB turns it into.
        if (reserved > 0)
        {
            out.write ("JUNK", 4);
            out.writeInt (ds64Size);
            out.writeRepeatedByte (0, (size_t) ds64Size);
        }
    }

    // The extensible format, with the speakers named: front centre, or front left and right.
    out.write ("fmt ", 4);
    out.writeInt (extensibleFormatSize);
    out.writeShort ((short) (juce::uint16) 0xfffe);
    out.writeShort ((short) channels);
    out.writeInt ((int) sampleRate);
    out.writeInt ((int) (sampleRate * (juce::uint32) bytesPerFrame));
    out.writeShort ((short) bytesPerFrame);
    out.writeShort (32);
    out.writeShort (22); // the extension's size
    out.writeShort (32); // valid bits
    out.writeInt (channels == 1 ? 0x4 : 0x3);
    out.write (floatSubFormat, sizeof (floatSubFormat));

    out.write ("data", 4);
    out.writeInt (rf64 || sizes == Sizes::unknown ? -1 : (int) (juce::uint32) dataSize);
    out.flush();
    return bytes;
}

FloatWavWriter::FloatWavWriter (juce::OutputStream& outToUse, int channelsToUse, juce::uint32 sampleRateToUse,
                                std::optional<juce::int64> framesToUse, bool canGoBack)
    : out (outToUse), channels (channelsToUse), sampleRate (sampleRateToUse), frames (framesToUse),
      sizesAtTheEnd (! framesToUse && canGoBack), interleaved ((size_t) (largestBlock * channelsToUse * 4))
{
    const auto sizes = frames ? Sizes::exact : (canGoBack ? Sizes::reserved : Sizes::unknown);
    // value_or(0) makes a reserved header state an empty file until finish replaces it.
    const auto bytes = header (channels, sampleRate, frames.value_or (0), sizes);
    failed = ! out.write (bytes.getData(), bytes.getSize());
}

bool FloatWavWriter::write (const juce::AudioBuffer<float>& buffer, int start, int count)
{
    jassert (count <= largestBlock && start + count <= buffer.getNumSamples() && buffer.getNumChannels() >= channels);
    auto* next = interleaved.data();

    for (int i = 0; i < count; ++i)
        for (int c = 0; c < channels; ++c, next += 4)
        {
            const auto sample = buffer.getSample (c, start + i);
            juce::uint32 bits;
            // The float's bits are copied into an integer so that swapIfBigEndian can put them in
            // little-endian order.
            std::memcpy (&bits, &sample, 4);
            bits = juce::ByteOrder::swapIfBigEndian (bits);
            std::memcpy (next, &bits, 4);
        }

    // Once `failed` is set, the short-circuit skips further writes, so bytes after a failure never
    // reach the stream.
    failed = failed || ! out.write (interleaved.data(), (size_t) (next - interleaved.data()));
    written += count;
    return ! failed;
}

bool FloatWavWriter::finish()
{
    if (sizesAtTheEnd && ! failed)
    {
        const auto end = out.getPosition();
        // A reserved header and an RF64 header are both 104 bytes (48 before the format chunk, 48
        // of format, 8 for the data chunk's header). This header therefore overwrites the first
        // one exactly and leaves the audio after it untouched.
        const auto bytes = header (channels, sampleRate, written, Sizes::reserved);
        failed = ! (out.setPosition (0) && out.write (bytes.getData(), bytes.getSize()) && out.setPosition (end));
    }

    out.flush();
    // With no frame count announced, value_or(written) makes the count check always pass.
    return ! failed && written == frames.value_or (written);
}
} // namespace calderinerender
