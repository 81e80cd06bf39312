#include "tools/calderine-render/FloatWavWriter.h"

#include <cstring>

namespace calderinerender
{
namespace
{
constexpr int extensibleFormatSize = 40;

// WAVE_FORMAT_EXTENSIBLE's sub-format for IEEE float samples.
constexpr unsigned char floatSubFormat[16] { 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                                             0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71 };
} // namespace

juce::MemoryBlock FloatWavWriter::header (int channels, juce::uint32 sampleRate, juce::int64 frames)
{
    const auto bytesPerFrame = channels * 4;
    const auto dataSize = frames * bytesPerFrame;
    const auto riffSize = 4 + (8 + extensibleFormatSize) + 8 + dataSize; // 4-byte samples: never a pad byte
    const bool rf64 = riffSize > (juce::int64) 0xffffffff;

    juce::MemoryBlock bytes;
    juce::MemoryOutputStream out (bytes, false);

    if (rf64)
    {
        // The sizes live in the "ds64" chunk; the 32-bit fields say so with all bits set.
        out.write ("RF64", 4);
        out.writeInt (-1);
        out.write ("WAVEds64", 8);
        out.writeInt (28);
        out.writeInt64 (riffSize + 8 + 28);
        out.writeInt64 (dataSize);
        out.writeInt64 (frames);
        out.writeInt (0); // no table of other large chunks
    }
    else
    {
        out.write ("RIFF", 4);
        out.writeInt ((int) (juce::uint32) riffSize);
        out.write ("WAVE", 4);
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
    out.writeInt (rf64 ? -1 : (int) (juce::uint32) dataSize);
    out.flush();
    return bytes;
}

FloatWavWriter::FloatWavWriter (juce::OutputStream& outToUse, int channelsToUse, juce::uint32 sampleRate,
                                juce::int64 framesToUse)
    : out (outToUse), channels (channelsToUse), frames (framesToUse),
      interleaved ((size_t) (largestBlock * channelsToUse * 4))
{
    const auto bytes = header (channels, sampleRate, frames);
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
            std::memcpy (&bits, &sample, 4);
            bits = juce::ByteOrder::swapIfBigEndian (bits);
            std::memcpy (next, &bits, 4);
        }

    failed = failed || ! out.write (interleaved.data(), (size_t) (next - interleaved.data()));
    written += count;
    return ! failed;
}

bool FloatWavWriter::finish()
{
    out.flush();
    return ! failed && written == frames;
}
} // namespace calderinerender
