// The render tool's WAV reading and writing at the edges a whole run cannot reach cheaply: a file
// that shrinks while it is read, and results whose sizes pass what 32 bits can say.

#include "harness/TemporaryConfigFolder.h"
#include "tests/plugin/RenderToolRun.h"
#include "tools/calderine-render/DescriptorInputStream.h"
#include "tools/calderine-render/Failure.h"
#include "tools/calderine-render/FloatWavWriter.h"
#include "tools/calderine-render/WavInput.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace
{
// What a header of the tool's says of the file it begins, read as a reader walks it.
struct HeaderSizes
{
    juce::uint64 riff = 0;        // the RIFF size, or ds64's for RF64
    juce::uint64 data = 0;        // the data chunk's size, or ds64's
    juce::int64 ds64Frames = -1;  // what ds64 counts, when there is one
    juce::uint64 walkEnd = 0;     // where the walk over the chunks ends: the end of the data chunk
};

HeaderSizes readSizes (const juce::MemoryBlock& header)
{
    const auto* bytes = static_cast<const char*> (header.getData());
    const auto at32 = [bytes] (size_t at) { return (juce::uint64) juce::ByteOrder::littleEndianInt (bytes + at); };
    const auto at64 = [bytes] (size_t at) { return juce::ByteOrder::littleEndianInt64 (bytes + at); };
    const bool rf64 = header.toString().startsWith ("RF64");

    HeaderSizes sizes;
    sizes.riff = at32 (4);
    juce::uint64 ds64Data = 0;

    for (size_t at = 12; at + 8 <= header.getSize();)
    {
        const auto id = juce::String (bytes + at, 4);
        auto size = at32 (at + 4);

        if (id == "ds64")
        {
            sizes.riff = (juce::uint64) at64 (at + 8);
            ds64Data = (juce::uint64) at64 (at + 16);
            sizes.ds64Frames = (juce::int64) at64 (at + 24);
        }

        if (id == "data")
        {
            if (rf64 && size == 0xffffffff)
                size = ds64Data;
            sizes.data = size;
            sizes.walkEnd = at + 8 + size;
            break;
        }

        at += 8 + size + (size & 1);
    }

    return sizes;
}
} // namespace

// The framework's reader fills what it cannot read with silence; the tool's reading stops there
// instead, naming the frame, and whatever it read before is what the file held.
TEST (RenderWavFiles, AFileThatShrinksWhileItIsReadStopsTheReadingWhereItsAudioEnds)
{
    testsupport::TemporaryConfigFolder folder;
    const auto file = folder.root().getChildFile ("in.wav");
    const auto wav = rendertest::riffWav ({ rendertest::formatChunk (1, 1, 16), rendertest::sineData (1, 16, false, 4800) });
    ASSERT_TRUE (file.replaceWithData (wav.getData(), wav.getSize()));

    const auto path = file.getFullPathName();
    auto stream = calderinerender::openRegularFile (path.toStdString(), path);
    const auto* opened = stream.get();
    calderinerender::WavInput input (std::move (stream), path, [opened] { return opened->error(); });
    ASSERT_EQ (input.lengthInFrames(), 4800);

    juce::AudioBuffer<float> block (1, 1000);
    ASSERT_EQ (input.read (block, 1000), 1000);
    EXPECT_EQ (rendertest::largestDifference (block, rendertest::sineSamples (1, 16, false, 1000)), 0.0f);

    // Cut to 2000 frames: the next thousand are there, the thousand after them are not.
    ASSERT_EQ (::truncate (path.toRawUTF8(), (off_t) (wav.getSize() - 2800 * 2)), 0);
    EXPECT_EQ (input.read (block, 1000), 1000);

    try
    {
        input.read (block, 1000);
        FAIL() << "read past the end of a file that shrank";
    }
    catch (const calderinerender::Failure& failure)
    {
        EXPECT_EQ (failure.message, "the input cannot be read (the file ends there, shorter than when it was opened) at "
                                    "frame 2000 (0.042 s): " + path);
    }
}

// The header is written before the audio, so its sizes are right from the start: the framework's
// reader finds the announced length in it, in a RIFF file up to the largest 32-bit sizes and in
// an RF64 file past them. Its sizes are those of the whole file it begins, which the framework's
// reader does not check but others do: the RIFF size counts all that follows it, the data size
// the audio's bytes, and the chunks lead to exactly the end of the audio.
TEST (RenderWavFiles, TheResultsHeaderAnnouncesItsLengthInRiffOrRf64)
{
    constexpr juce::int64 largestRiff = (0xffffffffLL - 4 - 48 - 8) / 8; // stereo: 8 bytes a frame
    constexpr juce::int64 largestMonoRiff = (0xffffffffLL - 4 - 48 - 8) / 4;

    struct Case
    {
        juce::int64 frames;
        int channels;
        const char* form;
        calderinerender::FloatWavWriter::Sizes sizes = calderinerender::FloatWavWriter::Sizes::exact;
    };

    // Sizes written last keep the room of RF64's sizes in a JUNK chunk from the start.
    constexpr auto reserved = calderinerender::FloatWavWriter::Sizes::reserved;
    constexpr juce::int64 largestReserved = (0xffffffffLL - 4 - 36 - 48 - 8) / 8;

    const Case cases[] {
        { 1, 1, "RIFF" }, { 4800, 2, "RIFF" }, { largestRiff, 2, "RIFF" }, { largestRiff + 1, 2, "RF64" },
        { 3600LL * 192000, 2, "RF64" },
        { 4800, 2, "RIFF", reserved }, { largestReserved, 2, "RIFF", reserved }, { largestReserved + 1, 2, "RF64", reserved },
        { 3600LL * 192000, 2, "RF64", reserved },
        { largestMonoRiff, 1, "RIFF" }, { largestMonoRiff + 1, 1, "RF64" }, { 1, 1, "RIFF", reserved },
        { 7200LL * 192000, 1, "RF64", reserved },
    };

    for (const auto& c : cases)
    {
        const auto header = calderinerender::FloatWavWriter::header (c.channels, 192000, c.frames, c.sizes);
        EXPECT_EQ (header.getSize(), c.sizes == reserved || juce::String (c.form) == "RF64" ? 104u : 68u) << c.frames
            << ": a header written last must fill the room kept for it";
        EXPECT_EQ (header.toString().substring (0, 4), c.form) << c.frames;

        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatReader> reader (
            wav.createReaderFor (new juce::MemoryInputStream (header, true), true));
        ASSERT_NE (reader, nullptr) << c.frames;
        EXPECT_EQ (reader->lengthInSamples, c.frames);
        EXPECT_EQ (reader->numChannels, (unsigned) c.channels);
        EXPECT_EQ (reader->sampleRate, 192000.0);
        EXPECT_EQ (reader->bitsPerSample, 32u);
        EXPECT_TRUE (reader->usesFloatingPointData);

        const auto audioBytes = (juce::uint64) c.frames * (juce::uint64) c.channels * 4;
        const auto sizes = readSizes (header);
        EXPECT_EQ (sizes.riff, header.getSize() + audioBytes - 8) << c.frames << " " << c.form << ": the RIFF size";
        EXPECT_EQ (sizes.data, audioBytes) << c.frames << " " << c.form << ": the data size";
        EXPECT_EQ (sizes.walkEnd, header.getSize() + audioBytes) << c.frames << " " << c.form << ": the chunks do not lead to the audio's end";

        if (juce::String (c.form) == "RF64")
        {
            EXPECT_EQ (sizes.ds64Frames, c.frames) << c.frames << ": ds64's frame count";
            EXPECT_EQ (juce::ByteOrder::littleEndianInt (static_cast<const char*> (header.getData()) + 4), 0xffffffffu)
                << c.frames << ": the 32-bit RIFF size of RF64";
        }
    }
}

// Inputs past 4 GiB (sparse files, which take no room on the disk): an RF64 file, and a RIFF file
// whose audio carries a streaming writer's mark and runs to its end, past what 32-bit sizes hold.
// The framework's reader is handed RF64 sizes for both, and finds the whole length.
TEST (RenderWavFiles, InputsPast4GiBAreReadToTheirLength)
{
    testsupport::TemporaryConfigFolder folder;
    const auto file = folder.root().getChildFile ("large.wav");
    constexpr juce::int64 audioBytes = 4500LL * 1000 * 1000; // 4.5 GB of 16-bit stereo
    const auto format = rendertest::formatChunk (1, 2, 16);

    const auto rf64 = rendertest::rf64Wav ({ 4 + 36 + 24 + 8 + audioBytes, audioBytes, audioBytes / 4 }, { format, { "data", "" } });
    const auto marked = rendertest::riffWav ({ format, { "data", "", 0xffffffff } }, 0xffffffff);

    for (const auto& header : { rf64, marked })
    {
        ASSERT_TRUE (file.replaceWithData (header.getData(), header.getSize()));
        ASSERT_EQ (::truncate (file.getFullPathName().toRawUTF8(), (off_t) (header.getSize() + audioBytes)), 0);

        const auto path = file.getFullPathName();

        try
        {
            calderinerender::WavInput input (calderinerender::openRegularFile (path.toStdString(), path), path);
            EXPECT_EQ (input.lengthInFrames().value_or (-1), audioBytes / 4) << header.toString().substring (0, 4);

            juce::AudioBuffer<float> block (2, 512);
            EXPECT_EQ (input.read (block, 512), 512);
            EXPECT_EQ (block.getMagnitude (0, 512), 0.0f);
        }
        catch (const calderinerender::Failure& failure)
        {
            ADD_FAILURE() << header.toString().substring (0, 4) << ": " << failure.message;
        }
    }
}
