// calderine-render, run as a user runs it: the demo through the built bundle, and the bad inputs
// that must end with one clear line and a non-zero exit, leaving any existing output alone.

#include "tests/plugin/CalderineHost.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TemporaryConfigFolder.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>

namespace
{
testsupport::ProgramRun runTool (juce::StringArray args)
{
    args.insert (0, CALDERINE_RENDER_TOOL);
    return testsupport::runProgram (args);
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

std::unique_ptr<juce::AudioFormatReader> readWav (const juce::File& file)
{
    juce::WavAudioFormat wav;
    return std::unique_ptr<juce::AudioFormatReader> (wav.createReaderFor (file.createInputStream().release(), true));
}
} // namespace

TEST (RenderTool, RendersTheDemoThroughTheBundle)
{
    testsupport::TemporaryConfigFolder folder;
    const auto out = folder.root().getChildFile ("demo.wav");

    const auto result = runTool ({ "--plugin", hosttest::bundle().getFullPathName(), "--out", out.getFullPathName(),
                                   "--drive", "6", "--tilt", "-2", "--mix", "100", "--output", "-3", "--quality", "good",
                                   "--bypass", "off" });
    ASSERT_EQ (result.exitCode, 0) << result.output;

    for (const char* expected : { "Calderine", "latency:    7 samples", "Saturation", "6.5", "Tilt", "-2.00", "Mix",
                                  "100.0", "Output", "-3.0", "Good (lower CPU)", "Bypass", "Off", "peak", "RMS",
                                  "realtime" })
        EXPECT_TRUE (result.output.contains (expected)) << "missing \"" << expected << "\" in:\n" << result.output;

    auto reader = readWav (out);
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->numChannels, 2u);
    EXPECT_EQ (reader->sampleRate, 48000.0);
    EXPECT_GE (reader->lengthInSamples, 48000 * 3);

    juce::AudioBuffer<float> audio ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (&audio, 0, audio.getNumSamples(), 0, true, true);
    EXPECT_GT (audio.getRMSLevel (0, 0, audio.getNumSamples()), 0.01f);

    // Nothing is left behind under a temporary name.
    EXPECT_EQ (folder.root().getNumberOfChildFiles (juce::File::findFiles), 1);
}

TEST (RenderTool, RendersAMonoFile)
{
    testsupport::TemporaryConfigFolder folder;
    const auto in = folder.root().getChildFile ("mono.wav");
    const auto out = folder.root().getChildFile ("mono-out.wav");
    writeWav (in, 1, 44100.0, 20000);

    const auto result = runTool ({ "--plugin", hosttest::bundle().getFullPathName(), "--in", in.getFullPathName(), "--out",
                                   out.getFullPathName(), "--mix", "0" });
    ASSERT_EQ (result.exitCode, 0) << result.output;

    auto reader = readWav (out);
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->numChannels, 1u);
    EXPECT_EQ (reader->lengthInSamples, 20000);
    EXPECT_EQ (reader->sampleRate, 44100.0);
}

TEST (RenderTool, BadInputEndsWithOneLineAndLeavesTheOutputAlone)
{
    testsupport::TemporaryConfigFolder folder;
    const auto bundle = hosttest::bundle().getFullPathName();
    const auto out = folder.root().getChildFile ("existing.wav");
    const auto good = folder.root().getChildFile ("good.wav");
    const auto text = folder.root().getChildFile ("notes.wav");
    const auto surround = folder.root().getChildFile ("surround.wav");
    const auto lying = folder.root().getChildFile ("lying.wav");
    const auto unreadable = folder.root().getChildFile ("folder.wav");
    const auto fakeBundle = folder.root().getChildFile ("Fake.vst3/Contents/x86_64-linux/Fake.so");

    writeWav (good, 2, 48000.0, 4800);
    writeWav (surround, 6, 48000.0, 4800);

    // A small file whose header announces 2 GB of audio.
    {
        writeWav (lying, 1, 48000.0, 4800);
        juce::MemoryBlock bytes;
        ASSERT_TRUE (lying.loadFileAsData (bytes));
        const auto* begin = static_cast<const char*> (bytes.getData());
        const char tag[] = "data";
        const auto data = std::search (begin, begin + bytes.getSize(), tag, tag + 4) - begin;
        ASSERT_LT (data + 8, (long) bytes.getSize());
        const char announced[] { '\xf0', '\xff', '\xff', '\x7f' }; // little-endian 0x7ffffff0
        bytes.copyFrom (announced, (int) data + 4, sizeof (announced));
        ASSERT_TRUE (lying.replaceWithData (bytes.getData(), bytes.getSize()));
    }
    ASSERT_TRUE (text.replaceWithText ("this is not audio"));
    ASSERT_TRUE (unreadable.createDirectory());
    ASSERT_TRUE (fakeBundle.getParentDirectory().createDirectory());
    ASSERT_TRUE (fakeBundle.replaceWithText ("not a shared object"));
    ASSERT_TRUE (out.replaceWithText ("precious"));

    struct Case
    {
        const char* name;
        juce::StringArray args;
        const char* message;
    };

    const auto withOut = [&] (juce::StringArray args) {
        args.addArray (juce::StringArray { "--out", out.getFullPathName() });
        return args;
    };

    const Case cases[] {
        { "missing file", withOut ({ "--plugin", bundle, "--in", folder.root().getChildFile ("nope.wav").getFullPathName() }),
          "not found" },
        { "unreadable file", withOut ({ "--plugin", bundle, "--in", unreadable.getFullPathName() }), "not found" },
        { "not a WAV", withOut ({ "--plugin", bundle, "--in", text.getFullPathName() }), "not a WAV file" },
        { "six channels", withOut ({ "--plugin", bundle, "--in", surround.getFullPathName() }), "6 channels" },
        { "header announcing more than the file holds", withOut ({ "--plugin", bundle, "--in", lying.getFullPathName() }),
          "cut short" },
        { "unknown parameter", withOut ({ "--plugin", bundle, "--in", good.getFullPathName(), "--warmth", "3" }),
          "unknown parameter id \"warmth\"" },
        { "not a number", withOut ({ "--plugin", bundle, "--in", good.getFullPathName(), "--drive", "loud" }),
          "not a number" },
        { "bad quality", withOut ({ "--plugin", bundle, "--quality", "best" }), "quality must be" },
        { "missing bundle", withOut ({ "--plugin", folder.root().getChildFile ("None.vst3").getFullPathName() }),
          "not found" },
        { "bundle that does not load",
          withOut ({ "--plugin", folder.root().getChildFile ("Fake.vst3").getFullPathName() }), "does not load" },
        { "option without value", withOut ({ "--plugin", bundle, "--drive" }), "needs a value" },
    };

    for (const auto& c : cases)
    {
        auto args = c.args;

        // "option without value" must keep --drive last.
        if (juce::String (c.name) == "option without value")
            args = juce::StringArray { "--out", out.getFullPathName(), "--plugin", bundle, "--drive" };

        const auto result = runTool (args);
        EXPECT_NE (result.exitCode, 0) << c.name;
        EXPECT_TRUE (result.output.contains (c.message)) << c.name << ": " << result.output;
        EXPECT_EQ (result.output.trim().indexOfChar ('\n'), -1) << c.name << ": more than one line:\n" << result.output;
        EXPECT_TRUE (result.output.startsWith ("calderine-render: ")) << c.name << ": " << result.output;
        EXPECT_EQ (out.loadFileAsString(), "precious") << c.name;
    }
}
