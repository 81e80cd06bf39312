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

juce::MemoryBlock handMadeWav (int formatTag, int channels, int bitsPerSample, int frames)
{
    const int bytesPerFrame = juce::jmax (1, (channels & 0xffff) * bitsPerSample / 8);
    const int dataSize = bytesPerFrame * frames;
    const int sampleRate = 48000;

    juce::MemoryBlock bytes;
    juce::MemoryOutputStream out (bytes, false);
    out.write ("RIFF", 4);
    out.writeInt (4 + 8 + 16 + 8 + dataSize);
    out.write ("WAVE", 4);
    out.write ("fmt ", 4);
    out.writeInt (16);
    out.writeShort ((short) formatTag);
    out.writeShort ((short) channels);
    out.writeInt (sampleRate);
    out.writeInt ((int) (juce::uint32) ((juce::int64) sampleRate * bytesPerFrame)); // wraps for absurd channel counts
    out.writeShort ((short) bytesPerFrame);
    out.writeShort ((short) bitsPerSample);
    out.write ("data", 4);
    out.writeInt (dataSize);

    for (int i = 0; i < dataSize; ++i)
        out.writeByte ((char) (i * 7));

    out.flush();
    return bytes;
}

std::unique_ptr<juce::AudioFormatReader> readWav (const juce::File& file)
{
    juce::WavAudioFormat wav;
    return std::unique_ptr<juce::AudioFormatReader> (wav.createReaderFor (file.createInputStream().release(), true));
}
} // namespace rendertest
