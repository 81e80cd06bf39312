#include "tests/plugin/RenderToolRun.h"

#include <gtest/gtest.h>

#include <cmath>

namespace rendertest
{
testsupport::ProgramRun runTool (const juce::StringArray& toolArgs, bool asNobody)
{
    juce::StringArray args { CALDERINE_RENDER_TOOL };
    args.addArray (toolArgs);
    return testsupport::runProgram (args, 60000, asNobody);
}

std::map<juce::String, juce::MemoryBlock> snapshot (const juce::File& root)
{
    std::map<juce::String, juce::MemoryBlock> entries;

    for (const auto& entry : juce::RangedDirectoryIterator (root, true, "*", juce::File::findFilesAndDirectories))
    {
        juce::MemoryBlock bytes;

        if (! entry.isDirectory())
            entry.getFile().loadFileAsData (bytes);

        entries[entry.getFile().getRelativePathFrom (root) + (entry.isDirectory() ? "/" : "")] = bytes;
    }

    return entries;
}

void writeWav (const juce::File& file, int channels, double rate, int length)
{
    file.deleteFile();
    auto stream = file.createOutputStream();
    ASSERT_NE (stream, nullptr);
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), rate, (unsigned) channels, 24, {}, 0));
    ASSERT_NE (writer, nullptr);
    stream.release();

    juce::AudioBuffer<float> buffer (channels, length);

    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < length; ++i)
            buffer.setSample (c, i, 0.3f * std::sin (0.05f * (float) i));

    writer->writeFromAudioSampleBuffer (buffer, 0, length);
}

juce::MemoryBlock riffWav (const std::vector<Chunk>& chunks, std::optional<juce::uint32> declaredRiffSize)
{
    juce::MemoryBlock body;
    juce::MemoryOutputStream out (body, false);
    out.write ("WAVE", 4);

    for (const auto& chunk : chunks)
    {
        out.write (chunk.id.data(), 4);
        out.writeInt ((int) chunk.declaredSize.value_or ((juce::uint32) chunk.content.size()));
        out.write (chunk.content.data(), chunk.content.size());

        if (chunk.content.size() % 2 != 0)
            out.writeByte (0);
    }

    out.flush();
    juce::MemoryBlock file;
    juce::MemoryOutputStream whole (file, false);
    whole.write ("RIFF", 4);
    whole.writeInt ((int) declaredRiffSize.value_or ((juce::uint32) body.getSize()));
    whole << body;
    whole.flush();
    return file;
}

Chunk formatChunk (int formatTag, int channels, int bitsPerSample, int sampleRate)
{
    const int bytesPerFrame = juce::jmax (1, (channels & 0xffff) * bitsPerSample / 8);
    juce::MemoryOutputStream out;
    out.writeShort ((short) formatTag);
    out.writeShort ((short) channels);
    out.writeInt (sampleRate);
    out.writeInt ((int) (juce::uint32) ((juce::int64) sampleRate * bytesPerFrame)); // wraps for absurd channel counts
    out.writeShort ((short) bytesPerFrame);
    out.writeShort ((short) bitsPerSample);
    return { "fmt ", std::string (static_cast<const char*> (out.getData()), out.getDataSize()) };
}

Chunk extensibleFormatChunk (bool floatingPoint, int channels, int bitsPerSample)
{
    auto chunk = formatChunk (0xfffe, channels, bitsPerSample);
    juce::MemoryOutputStream out;
    out.writeShort (22); // the extension's size
    out.writeShort ((short) bitsPerSample);
    out.writeInt (channels == 1 ? 0x4 : 0x3); // front centre, or front left and right
    out.writeInt (floatingPoint ? 3 : 1); // the sub-format's GUID: the format tag, then a fixed tail
    out.write ("\x00\x00\x10\x00\x80\x00\x00\xaa\x00\x38\x9b\x71", 12);
    chunk.content += std::string (static_cast<const char*> (out.getData()), out.getDataSize());
    return chunk;
}

Chunk sineData (int channels, int bitsPerSample, bool floatingPoint, int frames)
{
    juce::MemoryOutputStream out;

    for (int i = 0; i < frames; ++i)
    {
        for (int c = 0; c < channels; ++c)
        {
            const auto value = 0.25 * std::sin (0.05 * i + c);

            if (floatingPoint)
                out.writeFloat ((float) value);
            else if (bitsPerSample == 8)
                out.writeByte ((char) (128 + juce::roundToInt (value * 127)));
            else if (bitsPerSample == 16)
                out.writeShort ((short) juce::roundToInt (value * 32767));
            else if (bitsPerSample == 24)
            {
                for (const auto shift : { 0, 8, 16 })
                    out.writeByte ((char) (juce::roundToInt (value * 8388607) >> shift));
            }
            else
                out.writeInt ((int) juce::roundToInt (value * 2147483647.0));
        }
    }

    return { "data", std::string (static_cast<const char*> (out.getData()), out.getDataSize()) };
}

Chunk rampData (int bytes)
{
    std::string content ((size_t) bytes, '\0');

    for (int i = 0; i < bytes; ++i)
        content[(size_t) i] = (char) (i * 7);

    return { "data", content };
}

juce::MemoryBlock handMadeWav (int formatTag, int channels, int bitsPerSample, int frames)
{
    const int bytesPerFrame = juce::jmax (1, (channels & 0xffff) * bitsPerSample / 8);
    return riffWav ({ formatChunk (formatTag, channels, bitsPerSample), rampData (bytesPerFrame * frames) });
}

std::unique_ptr<juce::AudioFormatReader> readWav (const juce::File& file)
{
    juce::WavAudioFormat wav;
    return std::unique_ptr<juce::AudioFormatReader> (wav.createReaderFor (file.createInputStream().release(), true));
}
} // namespace rendertest
