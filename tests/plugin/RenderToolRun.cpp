/*
 * Builds WAV files for the render tool's tests, runs the tool, and makes the reference it must
 * match. formatChunk, extensibleFormatChunk, sineData and rampData each produce a Chunk; riffWav
 * lays Chunks out into a RIFF file, and rf64Wav wraps riffWav and then rewrites its header.
 * sineSamples gives the floats a correct reader should get from sineData's bytes. renderInProcess
 * feeds those floats through the processor, and largestDifference compares the result with what
 * readSamples gets from the tool's output.
 */
#include "tests/plugin/RenderToolRun.h"

#include "plugin/KorvaneProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sys/stat.h>

namespace rendertest
{
// The tool's path goes first, then the caller's arguments; the run gets a 60-second limit.
testsupport::ProgramRun runTool (const juce::StringArray& toolArgs, bool asNobody)
{
    juce::StringArray args { CALDERINE_RENDER_TOOL };
    args.addArray (toolArgs);
    return testsupport::runProgram (args, 60000, asNobody);
}

std::map<juce::String, juce::MemoryBlock> snapshot (const juce::File& root)
{
    std::map<juce::String, juce::MemoryBlock> entries;

    // Directories are listed too, so a folder the tool creates or removes shows up in the snapshot
    // as well.
    for (const auto& entry : juce::RangedDirectoryIterator (root, true, "*", juce::File::findFilesAndDirectories))
    {
        // Only a regular file is read: a FIFO would wait for a writer, a device may never end.
        struct stat status {};
        const auto path = entry.getFile().getFullPathName();
        juce::MemoryBlock bytes;

        // lstat does not follow a symbolic link, so a link is recorded by its mode rather than by
        // its target's bytes. If lstat fails, the zeroed mode is recorded.
        if (::lstat (path.toRawUTF8(), &status) == 0 && S_ISREG (status.st_mode))
            entry.getFile().loadFileAsData (bytes);
        else
            bytes.append (&status.st_mode, sizeof (status.st_mode)); // what it is, if not what it holds

        // The trailing "/" keeps a folder and a file of the same name apart as keys.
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
    // Ownership passes to the writer only after the writer exists; if creation failed, `stream`
    // still owns the stream and deletes it.
    stream.release();

    juce::AudioBuffer<float> buffer (channels, length);

    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < length; ++i)
            buffer.setSample (c, i, 0.3f * std::sin (0.05f * (float) i));

    writer->writeFromAudioSampleBuffer (buffer, 0, length);
}

// The body is built first so that its size is known for the RIFF header. For example, a 16-byte
// "fmt " chunk (24 bytes in all) and a 3-byte data chunk (8 + 3 + 1 pad = 12) make a body of 4 +
// 24 + 12 = 40 bytes and a 48-byte file.
juce::MemoryBlock riffWav (const std::vector<Chunk>& chunks, std::optional<juce::uint32> declaredRiffSize)
{
    juce::MemoryBlock body;
    juce::MemoryOutputStream out (body, false);
    out.write ("WAVE", 4);

    for (const auto& chunk : chunks)
    {
        out.write (chunk.id.data(), 4);
        // The declared size never counts the pad byte.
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

juce::MemoryBlock rf64Wav (const Ds64Sizes& sizes, std::vector<Chunk> chunks)
{
    juce::MemoryOutputStream ds64;
    ds64.writeInt64 (sizes.riff);
    ds64.writeInt64 (sizes.data);
    ds64.writeInt64 (sizes.sampleCount);
    ds64.writeInt (0); // no table of other large chunks

    for (auto& chunk : chunks)
        if (chunk.id == "data" && ! chunk.declaredSize)
            chunk.declaredSize = 0xffffffff;

    // The ds64 content is 28 bytes (three 64-bit sizes and a 32-bit count) and goes before every
    // other chunk.
    chunks.insert (chunks.begin(), Chunk { "ds64", std::string (static_cast<const char*> (ds64.getData()), ds64.getDataSize()) });
    auto file = riffWav (chunks);
    // riffWav has already written the sizes, so only the first 8 bytes are overwritten: the "RF64"
    // tag and a RIFF size with all bits set.
    file.copyFrom ("RF64\xff\xff\xff\xff", 0, 8);
    return file;
}

Chunk rawFormatChunk (int formatTag, int channels, juce::uint32 sampleRate, juce::uint32 byteRate, int blockAlign,
                      int bitsPerSample)
{
    juce::MemoryOutputStream out;
    out.writeShort ((short) formatTag);
    out.writeShort ((short) channels);
    out.writeInt ((int) sampleRate);
    out.writeInt ((int) byteRate);
    out.writeShort ((short) blockAlign);
    out.writeShort ((short) bitsPerSample);
    return { "fmt ", std::string (static_cast<const char*> (out.getData()), out.getDataSize()) };
}

Chunk formatChunk (int formatTag, int channels, int bitsPerSample, int sampleRate)
{
    // Masking matches the header's 16-bit channel field, and the floor of 1 covers zero channels
    // or fewer than 8 bits. For 2 channels of 16 bits, this gives 4 bytes per frame and a byte
    // rate of 48000 × 4 = 192000.
    const int bytesPerFrame = juce::jmax (1, (channels & 0xffff) * bitsPerSample / 8);
    // The byte rate wraps for absurd channel counts.
    return rawFormatChunk (formatTag, channels, (juce::uint32) sampleRate,
                           (juce::uint32) ((juce::int64) sampleRate * bytesPerFrame), bytesPerFrame, bitsPerSample);
}

Chunk extensibleFormatChunk (bool floatingPoint, int channels, int bitsPerSample, int validBits)
{
    // The 16 base bytes get a 2-byte size and then 22 extension bytes (2 + 4 + 16), which makes 40
    // bytes of content.
    auto chunk = formatChunk (0xfffe, channels, bitsPerSample);
    juce::MemoryOutputStream out;
    out.writeShort (22); // the extension's size
    out.writeShort ((short) (validBits > 0 ? validBits : bitsPerSample));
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
            // Adding c to the phase gives each channel a different waveform.
            const auto value = 0.25 * std::sin (0.05 * i + c);

            if (floatingPoint)
                out.writeFloat ((float) value);
            else if (bitsPerSample == 8)
                out.writeByte ((char) (128 + juce::roundToInt (value * 127)));
            else if (bitsPerSample == 16)
                out.writeShort ((short) juce::roundToInt (value * 32767));
            else if (bitsPerSample == 24)
            {
                // The three bytes go low byte first, little-endian like every other field here.
                for (const auto shift : { 0, 8, 16 })
                    out.writeByte ((char) (juce::roundToInt (value * 8388607) >> shift));
            }
            else
                out.writeInt ((int) juce::roundToInt (value * 2147483647.0));
        }
    }

    return { "data", std::string (static_cast<const char*> (out.getData()), out.getDataSize()) };
}

juce::AudioBuffer<float> sineSamples (int channels, int bitsPerSample, bool floatingPoint, int frames)
{
    juce::AudioBuffer<float> samples (channels, frames);

    for (int i = 0; i < frames; ++i)
    {
        for (int c = 0; c < channels; ++c)
        {
            const auto value = 0.25 * std::sin (0.05 * i + c);
            // 8-bit samples were scaled by 127 but are read against 128, so `largest` copies
            // sineData's scale. At 16 bits, 0.25 becomes round(8191.75) = 8192, and 8192 / 32768 =
            // 0.25.
            const auto fullScale = std::ldexp (1.0, bitsPerSample - 1);
            const auto largest = bitsPerSample == 8 ? 127.0 : fullScale - 1.0;
            samples.setSample (c, i, floatingPoint ? (float) value : (float) (std::round (value * largest) / fullScale));
        }
    }

    return samples;
}

juce::AudioBuffer<float> renderInProcess (const juce::AudioBuffer<float>& input, double sampleRate, const Settings& settings)
{
    constexpr int blockSize = 512;
    const int channels = input.getNumChannels();
    const int length = input.getNumSamples();

    KorvaneProcessor processor;
    // Any channel count other than one is given the stereo layout.
    const auto set = channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (set);
    layout.outputBuses.add (set);
    EXPECT_TRUE (processor.setBusesLayout (layout));

    for (const auto& [id, value] : settings)
    {
        auto* parameter = processor.valueTreeState.getParameter (id);
        EXPECT_NE (parameter, nullptr) << id;
        if (parameter != nullptr)
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    juce::AudioBuffer<float> block (channels, blockSize);
    juce::MidiBuffer midi;
    // One silent block is processed between two preparations, the priming the tool does, before
    // the real input is fed.
    processor.prepareToPlay (sampleRate, blockSize);
    block.clear();
    processor.processBlock (block, midi);
    processor.releaseResources();
    processor.prepareToPlay (sampleRate, blockSize);

    // The loop runs latency frames past the input so that the last input frames come out. target =
    // start + i − latency drops the first latency frames. With a latency of 7, output frame 0 is
    // frame 7 of the first block.
    const int latency = processor.getLatencySamples();
    juce::AudioBuffer<float> output (channels, length);

    for (int start = 0; start < length + latency; start += blockSize)
    {
        const int n = juce::jmin (blockSize, length + latency - start);
        // The view points into `block`'s memory and is shortened to n frames for the last block.
        juce::AudioBuffer<float> view (block.getArrayOfWritePointers(), channels, n);
        view.clear();

        // Blocks past the end of the input stay silent and only flush the latency.
        for (int c = 0; c < channels && start < length; ++c)
            view.copyFrom (c, 0, input, c, start, juce::jmin (n, length - start));

        processor.processBlock (view, midi);

        for (int i = 0; i < n; ++i)
            if (const int target = start + i - latency; target >= 0 && target < length)
                for (int c = 0; c < channels; ++c)
                    output.setSample (c, target, view.getSample (c, i));
    }

    return output;
}

juce::AudioBuffer<float> readSamples (const juce::File& file)
{
    const auto reader = readWav (file);

    if (reader == nullptr)
        return {};

    juce::AudioBuffer<float> samples ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (&samples, 0, samples.getNumSamples(), 0, true, true);
    return samples;
}

float largestDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    // Infinity fails every tolerance, so a result of the wrong length or channel count never
    // passes.
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return std::numeric_limits<float>::infinity();

    float largest = 0.0f;

    for (int c = 0; c < a.getNumChannels(); ++c)
        for (int i = 0; i < a.getNumSamples(); ++i)
            if (const auto difference = std::abs (a.getSample (c, i) - b.getSample (c, i)); ! (difference <= largest))
                largest = difference; // NaN included

    return largest;
}

Chunk rampData (int bytes)
{
    std::string content ((size_t) bytes, '\0');

    // i * 7 wraps in char, which gives a sawtooth of bytes.
    for (int i = 0; i < bytes; ++i)
        content[(size_t) i] = (char) (i * 7);

    return { "data", content };
}

juce::MemoryBlock handMadeWav (int formatTag, int channels, int bitsPerSample, int frames)
{
    // Computed the same way formatChunk computes its block align, so the data holds exactly
    // `frames` whole frames.
    const int bytesPerFrame = juce::jmax (1, (channels & 0xffff) * bitsPerSample / 8);
    return riffWav ({ formatChunk (formatTag, channels, bitsPerSample), rampData (bytesPerFrame * frames) });
}

std::unique_ptr<juce::AudioFormatReader> readWav (const juce::File& file)
{
    // The framework's reader takes a missing stream for one to read: a missing file must fail its
    // test, not end the test program.
    auto stream = file.createInputStream();

    if (stream == nullptr)
        return nullptr;

    juce::WavAudioFormat wav;
    // The reader takes ownership of the stream; passing true has it delete the stream if opening
    // fails.
    return std::unique_ptr<juce::AudioFormatReader> (wav.createReaderFor (stream.release(), true));
}
} // namespace rendertest
