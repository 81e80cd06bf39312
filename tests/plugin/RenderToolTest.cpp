// calderine-render, run as a user runs it: the demo through the built bundle, and the bad inputs
// that must end with one clear line and a non-zero exit, leaving any existing output alone.

#include "harness/TemporaryConfigFolder.h"
#include "tests/plugin/CalderineHost.h"
#include "tests/plugin/RenderToolRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <iostream>
#include <linux/fs.h>
#include <pwd.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/xattr.h>
#include <thread>
#include <unistd.h>

using rendertest::readWav;
using rendertest::runTool;
using rendertest::snapshot;
using rendertest::writeWav;

TEST (RenderTool, RendersTheDemoThroughTheBundle)
{
    testsupport::TemporaryConfigFolder folder;
    const auto out = folder.root().getChildFile ("demo.wav");

    const auto result = runTool ({ "--plugin", hosttest::bundle().getFullPathName(), "--out", out.getFullPathName(),
                                   "--drive", "6", "--tilt", "-2", "--mix", "100", "--output", "-3", "--quality", "good",
                                   "--bypass", "off" });
    ASSERT_EQ (result.exitCode, 0) << result.err;
    EXPECT_EQ (result.err, "") << "nothing to say when every value is in range";

    // Each parameter as the host shows it and, beside it, as typed in the option's own units.
    for (const char* expected : { "Calderine", "latency:    7 samples", "Saturation", "6.5", "--drive 6 dB", "Tilt",
                                  "-2.00 dB/oct", "--tilt -2 dB/oct", "Mix", "100.0 %", "--mix 100 %", "Output",
                                  "-3.0 dB", "--output -3 dB", "Good (lower CPU)", "Bypass", "Off", "peak", "RMS",
                                  "realtime" })
        EXPECT_TRUE (result.out.contains (expected)) << "missing \"" << expected << "\" in:\n" << result.out;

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
    ASSERT_EQ (result.exitCode, 0) << result.err;

    auto reader = readWav (out);
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->numChannels, 1u);
    EXPECT_EQ (reader->lengthInSamples, 20000);
    EXPECT_EQ (reader->sampleRate, 44100.0);
}

namespace
{
// An RF64 file of a format and its audio, their sizes in a "ds64" chunk.
juce::MemoryBlock rf64Wav (const rendertest::Chunk& format, const rendertest::Chunk& data, int frames)
{
    const auto riffSize = 4 + (8 + 28) + (8 + format.content.size()) + (8 + data.content.size());
    return rendertest::rf64Wav ({ (juce::int64) riffSize, (juce::int64) data.content.size(), frames }, { format, data });
}

// 24-bit samples in 4-byte containers, as extensible files hold them: each below a zero byte.
rendertest::Chunk in32BitContainers (const rendertest::Chunk& data24)
{
    std::string content;

    for (size_t i = 0; i + 3 <= data24.content.size(); i += 3)
        content += std::string (1, '\0') + data24.content.substr (i, 3);

    return { "data", content };
}
} // namespace

// Every sample format the tool takes, and each chunk layout a WAV file may have besides the plain
// one (its format, then its audio), renders exactly what the plug-in makes of the samples in this
// process: a reader that gave silence, lost a frame or swapped the channels would not.
TEST (RenderTool, RendersEverySampleFormatAndChunkLayoutItTakes)
{
    using rendertest::formatChunk;
    using rendertest::riffWav;
    using rendertest::sineData;
    using rendertest::sineSamples;

    testsupport::TemporaryConfigFolder folder;
    const rendertest::Settings settings { { "drive", 6.0f }, { "tilt", -2.0f } };
    const auto stereo16 = formatChunk (1, 2, 16);
    const auto audio16 = sineData (2, 16, false, 4800);
    const auto plain16 = riffWav ({ stereo16, audio16 });
    const auto samples16 = sineSamples (2, 16, false, 4800);

    // 8-bit mono audio of an odd length, so its pad byte may be missing.
    const auto mono8 = formatChunk (1, 1, 8);
    const auto audio8 = sineData (1, 8, false, 4801);
    const auto plain8 = riffWav ({ mono8, audio8 });
    const auto samples8 = sineSamples (1, 8, false, 4801);
    const auto withoutPad = [&] (bool countedInRiffSize) {
        auto file = riffWav ({ mono8, audio8 }, (juce::uint32) (plain8.getSize() - 8 - (countedInRiffSize ? 0 : 1)));
        file.setSize (file.getSize() - 1);
        return file;
    };
    const auto followedBy = [] (juce::MemoryBlock file, const std::string& bytes) {
        file.append (bytes.data(), bytes.size());
        return file;
    };
    const auto plainFile = [] (int formatTag, int channels, int bits) {
        return riffWav ({ formatChunk (formatTag, channels, bits), sineData (channels, bits, formatTag == 3, 4800) });
    };

    struct Case
    {
        const char* name;
        juce::MemoryBlock file;
        juce::AudioBuffer<float> samples; // what it holds, as a correct reader gives it
    };

    const Case cases[] {
        { "8-bit integers, mono", plain8, samples8 },
        { "16-bit integers, stereo", plain16, samples16 },
        { "24-bit integers, mono", plainFile (1, 1, 24), sineSamples (1, 24, false, 4800) },
        { "32-bit integers, stereo", plainFile (1, 2, 32), sineSamples (2, 32, false, 4800) },
        { "32-bit floating point, stereo", plainFile (3, 2, 32), sineSamples (2, 32, true, 4800) },
        { "extensible format, 24-bit integers",
          riffWav ({ rendertest::extensibleFormatChunk (false, 2, 24), sineData (2, 24, false, 4800) }),
          sineSamples (2, 24, false, 4800) },
        { "extensible format, 24-bit integers in 32-bit containers",
          riffWav ({ rendertest::extensibleFormatChunk (false, 2, 32, 24), in32BitContainers (sineData (2, 24, false, 4800)) }),
          sineSamples (2, 24, false, 4800) },
        { "extensible format, 32-bit floating point",
          riffWav ({ rendertest::extensibleFormatChunk (true, 1, 32), sineData (1, 32, true, 4800) }),
          sineSamples (1, 32, true, 4800) },
        { "an odd-sized chunk and its pad byte before the format", riffWav ({ { "JUNK", "odd" }, stereo16, audio16 }),
          samples16 },
        { "metadata after the audio", riffWav ({ stereo16, audio16, { "LIST", "INFOISFT\x04\0\0\0abc" } }), samples16 },
        { "the audio before the format", riffWav ({ audio16, stereo16 }), samples16 },
        { "the last pad byte missing, left out of the RIFF size", withoutPad (false), samples8 },
        { "the last pad byte missing, counted in the RIFF size", withoutPad (true), samples8 },
        { "a stray byte counted in the RIFF size",
          followedBy (riffWav ({ stereo16, audio16 }, (juce::uint32) plain16.getSize() - 7), "x"), samples16 },
        { "an ID3 tag after the RIFF chunk", followedBy (plain16, std::string ("ID3\x04\0\0\0\0\0\x0a", 10) + "0123456789"),
          samples16 },
        { "RF64, the sizes in a ds64 chunk", rf64Wav (stereo16, audio16, 4800), samples16 },
    };

    const auto in = folder.root().getChildFile ("in.wav");
    const auto out = folder.root().getChildFile ("out.wav");

    for (const auto& c : cases)
    {
        ASSERT_TRUE (in.replaceWithData (c.file.getData(), c.file.getSize())) << c.name;
        out.deleteFile();

        const auto result = runTool ({ "--plugin", hosttest::bundle().getFullPathName(), "--in", in.getFullPathName(),
                                       "--out", out.getFullPathName(), "--drive", "6", "--tilt", "-2" });
        EXPECT_EQ (result.exitCode, 0) << c.name << ": " << result.err;
        EXPECT_EQ (result.err, "") << c.name;
        EXPECT_EQ (folder.root().getNumberOfChildFiles (juce::File::findFiles), 2) << c.name << ": left beside the output";

        const auto expected = rendertest::renderInProcess (c.samples, 48000.0, settings);
        EXPECT_LE (rendertest::largestDifference (rendertest::readSamples (out), expected), rendertest::renderTolerance)
            << c.name << ": renders otherwise than the plug-in renders its samples";
    }
}

// Each row: the arguments (after --out and the row's output file), the exit status, the line
// on standard error, and the folder afterwards: a failed run leaves it exactly as it was (an
// existing output untouched, no new file, no temporary file, no folder created); a run that
// clamps a value writes its output and nothing else.
namespace
{
// The folder as a row may change it: HOME lies inside it, and the desktop libraries that the
// framework loads keep caches there (dconf writes home/.cache/dconf/user now and then), which
// has nothing to do with what the tool writes.
std::map<juce::String, juce::MemoryBlock> withoutHome (std::map<juce::String, juce::MemoryBlock> entries)
{
    for (auto entry = entries.begin(); entry != entries.end();)
        entry = entry->first.startsWith ("home/") ? entries.erase (entry) : std::next (entry);
    return entries;
}

// The entries added, removed or changed between two snapshots, one per line.
std::string changedEntries (const std::map<juce::String, juce::MemoryBlock>& before,
                            const std::map<juce::String, juce::MemoryBlock>& after)
{
    std::string list;
    for (const auto& [name, bytes] : after)
        if (auto old = before.find (name); old == before.end())
            list += "\n  added " + name.toStdString();
        else if (old->second != bytes)
            list += "\n  changed " + name.toStdString();
    for (const auto& entry : before)
        if (after.count (entry.first) == 0)
            list += "\n  removed " + entry.first.toStdString();
    return list;
}
} // namespace

TEST (RenderTool, EachBadInputEndsWithOneLineAndLeavesTheFolderAsItWas)
{
    testsupport::TemporaryConfigFolder folder;
    const auto root = folder.root();
    const auto bundle = hosttest::bundle().getFullPathName();
    const auto out = root.getChildFile ("existing.wav");
    const auto fresh = root.getChildFile ("fresh.wav");
    const auto good = root.getChildFile ("good.wav").getFullPathName();
    const auto text = root.getChildFile ("notes.wav");
    const auto surround = root.getChildFile ("surround.wav");
    const auto lying = root.getChildFile ("lying.wav");
    const auto aFolder = root.getChildFile ("folder.wav");
    const auto locked = root.getChildFile ("locked");
    const auto libraryPath = [&] (const char* name) {
        return root.getChildFile (juce::String (name) + ".vst3/Contents/x86_64-linux/" + name + ".so");
    };
    const auto bundleNamed = [&] (const char* name) { return root.getChildFile (juce::String (name) + ".vst3"); };

    writeWav (root.getChildFile ("good.wav"), 2, 48000.0, 4800);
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
    ASSERT_TRUE (aFolder.createDirectory());
    ASSERT_TRUE (out.replaceWithText ("precious"));

    // Bundles that do not load: a file where the folder belongs, a folder without its library,
    // a library that is not one, and a real library that is no VST3 plug-in.
    ASSERT_TRUE (bundleNamed ("File").replaceWithText ("not a folder"));
    ASSERT_TRUE (bundleNamed ("Empty").getChildFile ("Contents").createDirectory());
    ASSERT_TRUE (libraryPath ("Fake").getParentDirectory().createDirectory());
    ASSERT_TRUE (libraryPath ("Fake").replaceWithText ("not a shared object"));
    ASSERT_TRUE (libraryPath ("Foreign").getParentDirectory().createDirectory());
    ASSERT_TRUE (juce::File (CALDERINE_NOT_A_PLUGIN).copyFileTo (libraryPath ("Foreign")));

    // A folder its user cannot write, holding an output from before. The tool runs as "nobody"
    // for these rows (see runTool), so the folders on the way must let that user through.
    ASSERT_TRUE (locked.createDirectory());
    ASSERT_TRUE (locked.getChildFile ("existing.wav").replaceWithText ("precious"));
    ASSERT_EQ (::chmod (root.getFullPathName().toRawUTF8(), 0755), 0);
    ASSERT_EQ (::chmod (locked.getFullPathName().toRawUTF8(), 0555), 0);
    ASSERT_EQ (runTool ({ "--help" }, true).exitCode, 0) << "the tool must run as nobody";

    struct Case
    {
        const char* name;
        juce::StringArray args;
        juce::File output;
        int exitCode;
        juce::String line; // after "calderine-render: "
        bool asNobody = false;
    };

    const auto missingFolder = root.getChildFile ("missing/out.wav");
    const auto throughAFile = text.getChildFile ("out.wav");
    const auto lockedExisting = locked.getChildFile ("existing.wav");
    const auto lockedNew = locked.getChildFile ("new.wav");
    const auto cannotWrite = [] (const juce::File& file, const char* reason) {
        return "cannot write " + file.getFullPathName() + ": " + reason;
    };
    const auto doesNotLoad = juce::String ("the plug-in bundle does not load: ");

    const Case cases[] {
        { "missing file", { "--plugin", bundle, "--in", root.getChildFile ("nope.wav").getFullPathName() }, out, 1,
          "input file not found: " + root.getChildFile ("nope.wav").getFullPathName() },
        { "a folder as input", { "--plugin", bundle, "--in", aFolder.getFullPathName() }, out, 1,
          "the input is not a regular file: " + aFolder.getFullPathName() },
        { "not a WAV", { "--plugin", bundle, "--in", text.getFullPathName() }, out, 1,
          "not a WAV file: " + text.getFullPathName() },
        { "six channels", { "--plugin", bundle, "--in", surround.getFullPathName() }, out, 1,
          "the input has 6 channels; only mono and stereo are supported: " + surround.getFullPathName() },
        { "header announcing more than the file holds", { "--plugin", bundle, "--in", lying.getFullPathName() }, out, 1,
          "the input is cut short: its \"data\" chunk declares 2147483632 bytes, the file holds 14400: "
              + lying.getFullPathName() },
        { "unknown parameter", { "--plugin", bundle, "--in", good, "--warmth", "3" }, out, 1,
          "unknown parameter id \"warmth\"" },
        { "not a number", { "--plugin", bundle, "--in", good, "--drive", "loud" }, out, 1,
          "the value of --drive is not a number: \"loud\"" },
        { "hex number", { "--plugin", bundle, "--in", good, "--drive", "0x10" }, out, 1,
          "the value of --drive is not a number: \"0x10\"" },
        { "number with a unit", { "--plugin", bundle, "--in", good, "--output", "-3dB" }, out, 1,
          "the value of --output is not a number: \"-3dB\"" },
        { "number with text after a space", { "--plugin", bundle, "--in", good, "--mix", "50 %" }, out, 1,
          "the value of --mix is not a number: \"50 %\"" },
        { "nan", { "--plugin", bundle, "--in", good, "--tilt", "nan" }, out, 1, "the value of --tilt is not a number: \"nan\"" },
        { "infinity", { "--plugin", bundle, "--in", good, "--output", "-inf" }, out, 1,
          "the value of --output is not a number: \"-inf\"" },
        { "overflowing exponent", { "--plugin", bundle, "--in", good, "--mix", "1e999" }, out, 1,
          "the value of --mix is not a number: \"1e999\"" },
        { "bad quality", { "--plugin", bundle, "--quality", "best" }, out, 1, "quality must be great or good, not \"best\"" },
        { "option without value", { "--plugin", bundle, "--drive" }, out, 1, "option --drive needs a value" },
        { "empty input name", { "--plugin", bundle, "--in", "" }, out, 1, "the name given to --in is empty" },
        { "empty output name", { "--plugin", bundle, "--in", good, "--out", "" }, out, 1, "the name given to --out is empty" },
        { "empty plug-in name", { "--plugin", "", "--in", good }, out, 1, "the name given to --plugin is empty" },
        { "mix above its range", { "--plugin", bundle, "--in", good, "--mix", "150" }, fresh, 0,
          "--mix 150 is outside 0 to 100 %; using 100 %" },
        { "drive above its range", { "--plugin", bundle, "--in", good, "--drive", "1000" }, fresh, 0,
          "--drive 1000 is outside -12 to 20 dB; using 20 dB" },
        { "drive below its range, with an exponent", { "--plugin", bundle, "--in", good, "--drive", "-1.5e2" }, fresh, 0,
          "--drive -1.5e2 is outside -12 to 20 dB; using -12 dB" },
        { "tilt above its range", { "--plugin", bundle, "--in", good, "--tilt", "10" }, fresh, 0,
          "--tilt 10 is outside -4.5 to 4.5 dB/oct; using 4.5 dB/oct" },
        { "output above its range", { "--plugin", bundle, "--in", good, "--output", "500" }, fresh, 0,
          "--output 500 is outside -96 to 12 dB; using 12 dB" },
        { "output folder missing", { "--plugin", bundle, "--in", good }, missingFolder, 1,
          cannotWrite (missingFolder, "No such file or directory") },
        { "output is a folder", { "--plugin", bundle, "--in", good }, aFolder, 1, cannotWrite (aFolder, "Is a directory") },
        { "output folder is a file", { "--plugin", bundle, "--in", good }, throughAFile, 1,
          cannotWrite (throughAFile, "Not a directory") },
        { "output folder not writable, output there before", { "--plugin", bundle, "--in", good }, lockedExisting, 1,
          cannotWrite (lockedExisting, "Permission denied"), true },
        { "output folder not writable, new output", { "--plugin", bundle, "--in", good }, lockedNew, 1,
          cannotWrite (lockedNew, "Permission denied"), true },
        { "missing bundle", { "--plugin", bundleNamed ("None").getFullPathName() }, out, 1,
          "plug-in bundle not found: " + bundleNamed ("None").getFullPathName() },
        { "bundle that is a file", { "--plugin", bundleNamed ("File").getFullPathName() }, out, 1,
          doesNotLoad + bundleNamed ("File").getFullPathName() + " is not a folder named *.vst3" },
        { "bundle without its library", { "--plugin", bundleNamed ("Empty").getFullPathName() }, out, 1,
          doesNotLoad + "no Contents/x86_64-linux/Empty.so in " + bundleNamed ("Empty").getFullPathName() },
        { "bundle whose library does not open", { "--plugin", bundleNamed ("Fake").getFullPathName() }, out, 1,
          doesNotLoad + libraryPath ("Fake").getFullPathName() + ": " }, // the loader's own reason follows
        { "bundle whose library is no VST3 plug-in", { "--plugin", bundleNamed ("Foreign").getFullPathName() }, out, 1,
          doesNotLoad + "no VST3 factory (no GetPluginFactory) in " + libraryPath ("Foreign").getFullPathName() },
    };

    for (const auto& c : cases)
    {
        const auto before = withoutHome (snapshot (root));
        juce::StringArray args { "--out", c.output.getFullPathName() };
        args.addArray (c.args);

        const auto result = runTool (args, c.asNobody);
        EXPECT_EQ (result.exitCode, c.exitCode) << c.name << ": " << result.err;
        EXPECT_TRUE (result.err.startsWith ("calderine-render: " + c.line)) << c.name << ": " << result.err;
        EXPECT_EQ (result.err.trimEnd().indexOfChar ('\n'), -1) << c.name << ": more than one line:\n" << result.err;

        if (c.exitCode == 0)
        {
            const auto reader = readWav (c.output);
            ASSERT_NE (reader, nullptr) << c.name;
            EXPECT_EQ (reader->lengthInSamples, 4800) << c.name;
            c.output.deleteFile();
        }
        else
        {
            EXPECT_EQ (result.out, "") << c.name;
        }

        const auto after = withoutHome (snapshot (root));
        EXPECT_TRUE (after == before) << c.name << ": the folder changed:" << changedEntries (before, after);
    }

    ::chmod (locked.getFullPathName().toRawUTF8(), 0755); // so that the folder can be removed
}

// The result is written into a file without a name and linked into place when complete, so a run
// killed while it works leaves nothing beside its output. Where the file system has no unnamed
// files (here a preloaded library makes every one say so), a named temporary file stands in: a
// run that fails or is stopped by a signal removes it (and dies by that signal, for the shell to
// see), one that succeeds renames it into place, only a run killed outright leaves it.
// A run is killed while it renders an hour of silence (a sparse file, which takes no room on the
// disk), with the output long claimed.
TEST (RenderTool, AKilledRunLeavesNothingBesideItsOutput)
{
    testsupport::TemporaryConfigFolder folder;
    const auto held = folder.root().getChildFile ("held.wav");
    const auto good = folder.root().getChildFile ("good.wav");
    const auto text = folder.root().getChildFile ("text.wav");
    const auto outputs = folder.root().getChildFile ("outputs");
    const auto output = outputs.getChildFile ("existing.wav");
    {
        constexpr juce::uint32 hourOfStereo16 = 3600u * 48000u * 4u;
        const auto header = rendertest::riffWav ({ rendertest::formatChunk (1, 2, 16), { "data", "", hourOfStereo16 } },
                                                 4 + 24 + 8 + hourOfStereo16);
        ASSERT_TRUE (held.replaceWithData (header.getData(), header.getSize()));
        ASSERT_EQ (::truncate (held.getFullPathName().toRawUTF8(), (off_t) (header.getSize() + hourOfStereo16)), 0);
    }
    writeWav (good, 2, 48000.0, 4800);
    ASSERT_TRUE (text.replaceWithText ("this is not audio"));

    struct Case
    {
        const char* name;
        bool unnamedFiles;
        juce::File input;
        int exitCode; // -1: killed
        const char* leftBeside; // the file name left beside the output, up to a random part
        const char* shell = nullptr; // a sh -c script the tool is run through, as "$@", unless null
    };

    // Stops the tool with SIGTERM once its named temporary file is there; the shell's status is
    // the tool's, 128 + 15 for a death by that signal.
    const char* const terminatedOnceTheTemporaryIsMade = R"(
        "$@" & tool=$!
        for last; do :; done
        until ls "${last%/*}" | grep -q '\.part$'; do sleep 0.02; done
        kill -TERM $tool
        wait $tool)";

    const Case cases[] {
        { "killed", true, held, -1, nullptr },
        { "killed, no unnamed files", false, held, -1, "calderine-render-" },
        { "terminated, no unnamed files", false, held, 128 + SIGTERM, nullptr, terminatedOnceTheTemporaryIsMade },
        { "refused input, no unnamed files", false, text, 1, nullptr },
        { "rendered, no unnamed files", false, good, 0, nullptr },
    };

    for (const auto& c : cases)
    {
        ASSERT_TRUE (outputs.deleteRecursively() && outputs.createDirectory());
        ASSERT_TRUE (output.replaceWithText ("precious"));

        juce::StringArray args;

        if (c.shell != nullptr)
            args.addArray ({ "sh", "-c", c.shell, "sh" });

        if (! c.unnamedFiles)
            args.addArray ({ "env", "LD_PRELOAD=" CALDERINE_WITHOUT_UNNAMED_FILES,
                             // the sanitizers' runtime would refuse a library loaded before it
                             "ASAN_OPTIONS=" + juce::SystemStats::getEnvironmentVariable ("ASAN_OPTIONS", {})
                                 + ":verify_asan_link_order=0" });

        args.addArray ({ CALDERINE_RENDER_TOOL, "--plugin", hosttest::bundle().getFullPathName(), "--in",
                         c.input.getFullPathName(), "--out", output.getFullPathName() });
        // The output is claimed before anything else is done, long before the hour is rendered.
        const auto result = testsupport::runProgram (args, c.exitCode == -1 ? 1500 : 60000);
        EXPECT_EQ (result.exitCode, c.exitCode) << c.name << ": " << result.err;

        auto entries = snapshot (outputs);
        const auto existing = entries.find ("existing.wav");
        ASSERT_NE (existing, entries.end()) << c.name;
        EXPECT_EQ (existing->second.toString() == "precious", c.exitCode != 0) << c.name;
        entries.erase (existing);

        if (c.exitCode == 0)
        {
            const auto reader = readWav (output);
            ASSERT_NE (reader, nullptr) << c.name;
            EXPECT_EQ (reader->lengthInSamples, 4800) << c.name;
        }

        if (c.leftBeside != nullptr)
        {
            ASSERT_EQ (entries.size(), 1u) << c.name << ": the named temporary file is not there";
            EXPECT_TRUE (entries.begin()->first.startsWith (c.leftBeside)) << c.name << ": " << entries.begin()->first;
        }
        else
        {
            EXPECT_TRUE (entries.empty()) << c.name << ": left beside the output: " << entries.begin()->first;
        }
    }
}

// Each kind of destination, written as a user of cp, sox or a shell's redirection expects: a file
// or a new name gets the finished result in its place (an existing file keeping its permission
// bits, owner, group, extended attributes and every name it has, and a file the user may write
// but not replace written all the same; a write-protected or append-only one refused), a symbolic
// link leads to its file and stays, anything else (a FIFO, a device, standard output) has the
// result written into it in order and stays what it was, and a name the system cannot take, or
// standard output when it is closed, is refused before anything is rendered. A refused row leaves
// the folder as it was and prints nothing but its line. Device nodes are made here, and so is a
// link to standard output: never the machine's own, which a tool that replaced its destination
// would destroy when run as root.
TEST (RenderTool, EachKindOfDestinationIsWrittenAsARedirectionWould)
{
    testsupport::TemporaryConfigFolder folder;
    const auto good = folder.root().getChildFile ("good.wav");
    const auto place = folder.root().getChildFile ("place"); // the rows' folder, made anew for each
    const auto bundle = hosttest::bundle().getFullPathName();
    writeWav (good, 2, 48000.0, 4800);
    writeWav (folder.root().getChildFile ("two-seconds.wav"), 2, 48000.0, 96000); // a result of 768 KB
    ASSERT_TRUE (folder.root().getChildFile ("text.wav").replaceWithText ("this is not audio"));

    // Some rows run the tool as "nobody" (see testsupport::runProgram): the folders on the way
    // must let that user through.
    ASSERT_EQ (::chmod (folder.root().getFullPathName().toRawUTF8(), 0755), 0);

    // The append-only flag of a file or folder, set or cleared; false, with errno, where the file
    // system or the user cannot change it.
    const auto setAppendOnly = [] (const juce::File& file, bool on) {
        const auto descriptor = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        int flags = 0;
        auto done = descriptor >= 0 && ::ioctl (descriptor, FS_IOC_GETFLAGS, &flags) == 0;

        if (done && (flags & FS_APPEND_FL) != (on ? FS_APPEND_FL : 0))
        {
            flags ^= FS_APPEND_FL;
            done = ::ioctl (descriptor, FS_IOC_SETFLAGS, &flags) == 0;
        }

        const auto error = errno;
        if (descriptor >= 0)
            ::close (descriptor);
        errno = error;
        return done;
    };

    // An append-only file cannot be removed, nor the folder holding it, nor anything in an
    // append-only folder: the flags go before the place does, however the test ends, and so does
    // a small file system mounted there.
    const auto releasePlace = [&] {
        if (place.isDirectory())
        {
            setAppendOnly (place, false);
            for (const auto& entry : juce::RangedDirectoryIterator (place, false, "*", juce::File::findFiles))
                if (struct stat status {}; ::lstat (entry.getFile().getFullPathName().toRawUTF8(), &status) == 0
                                               && S_ISREG (status.st_mode))
                    setAppendOnly (entry.getFile(), false);
        }
        ::umount2 (place.getFullPathName().toRawUTF8(), MNT_DETACH);
    };
    struct Released
    {
        std::function<void()> release;
        ~Released() { release(); }
    } const released { releasePlace };

    // The result every row that renders must hold.
    juce::MemoryBlock expected;
    {
        const auto reference = folder.root().getChildFile ("reference.wav");
        const auto result = runTool ({ "--plugin", bundle, "--in", good.getFullPathName(), "--out", reference.getFullPathName() });
        ASSERT_EQ (result.exitCode, 0) << result.err;
        ASSERT_TRUE (reference.loadFileAsData (expected));
    }

    const auto newFileMode = [] {
        const auto mask = ::umask (0);
        ::umask (mask);
        return (mode_t) (0666 & ~mask);
    }();

    using Make = std::function<bool (const juce::File& place)>;
    const auto nothing = [] (const juce::File&) { return true; };
    const auto fileWithMode = [] (const char* name, mode_t mode) -> Make {
        return [name, mode] (const juce::File& place) {
            const auto file = place.getChildFile (name);
            return file.replaceWithText ("precious") && ::chmod (file.getFullPathName().toRawUTF8(), mode) == 0;
        };
    };
    const auto link = [] (const char* name, const char* target, Make also) -> Make {
        return [=] (const juce::File& place) {
            return also (place) && ::symlink (target, place.getChildFile (name).getFullPathName().toRawUTF8()) == 0;
        };
    };
    const auto node = [] (const char* name, mode_t kind, dev_t device) -> Make {
        return [=] (const juce::File& place) {
            return ::mknod (place.getChildFile (name).getFullPathName().toRawUTF8(), kind | 0666, device) == 0;
        };
    };
    const auto longName = [] (int length) { return juce::String::repeatedString ("n", length); };

    // Another user's file, or root's in a row run as "nobody": only root can give a file away, and
    // only to a user and group the machine has.
    const auto passwdEntry = ::getpwnam ("nobody");
    const auto nobody = passwdEntry != nullptr ? passwdEntry->pw_uid : (uid_t) -1;
    const auto groupEntry = ::getgrnam ("nogroup");
    const auto nogroup = groupEntry != nullptr ? groupEntry->gr_gid : (gid_t) -1;
    const auto ownedBy = [] (const char* name, uid_t user, gid_t group, Make also) -> Make {
        return [=] (const juce::File& place) {
            if (::geteuid() != 0 || user == (uid_t) -1 || group == (gid_t) -1)
            {
                errno = ::geteuid() != 0 ? EPERM : ENOENT;
                return false;
            }
            return also (place) && ::chown (place.getChildFile (name).getFullPathName().toRawUTF8(), user, group) == 0;
        };
    };
    const auto hardLink = [] (const char* name, const char* existing, Make also) -> Make {
        return [=] (const juce::File& place) {
            return also (place)
                   && ::link (place.getChildFile (existing).getFullPathName().toRawUTF8(),
                              place.getChildFile (name).getFullPathName().toRawUTF8()) == 0;
        };
    };
    const auto withAttribute = [] (const char* name, const char* attribute, std::string value, Make also) -> Make {
        return [=] (const juce::File& place) {
            return also (place)
                   && ::setxattr (place.getChildFile (name).getFullPathName().toRawUTF8(), attribute, value.data(),
                                  value.size(), 0) == 0;
        };
    };
    const auto appendOnly = [&setAppendOnly] (const char* name, Make also) -> Make {
        return [=] (const juce::File& place) { return also (place) && setAppendOnly (place.getChildFile (name), true); };
    };
    const auto appendOnlyFolder = [&setAppendOnly] (Make also) -> Make {
        return [=] (const juce::File& place) { return also (place) && setAppendOnly (place, true); };
    };
    // A file system of 1 MiB over the place, where the test may mount one.
    const auto small = [] (Make also) -> Make {
        return [=] (const juce::File& place) {
            return ::mount ("tmpfs", place.getFullPathName().toRawUTF8(), "tmpfs", 0, "size=1m,mode=0755") == 0 && also (place);
        };
    };
    const auto fileOfSize = [] (const char* name, size_t size) -> Make {
        return [=] (const juce::File& place) {
            juce::MemoryBlock bytes (size);
            for (size_t i = 0; i < size; ++i)
                bytes[i] = (char) (i * 7919 % 251);
            return place.getChildFile (name).replaceWithData (bytes.getData(), size);
        };
    };
    const auto sticky = [] (Make also) -> Make {
        return [=] (const juce::File& place) {
            return ::chmod (place.getFullPathName().toRawUTF8(), 01777) == 0 && also (place);
        };
    };

    // What a row must still find in the place afterwards: "" when it does, else what is there instead.
    using Check = std::function<std::string (const juce::File& place)>;
    const auto statusOf = [] (const juce::File& place, const char* name, struct stat& status) {
        return ::stat (place.getChildFile (name).getFullPathName().toRawUTF8(), &status) == 0;
    };
    const auto stillOwnedBy = [&statusOf] (const char* name, uid_t user, gid_t group) -> Check {
        return [=] (const juce::File& place) -> std::string {
            struct stat status {};
            if (! statusOf (place, name, status))
                return std::string (name) + ": " + std::strerror (errno);
            if (status.st_uid == user && status.st_gid == group)
                return {};
            return std::string (name) + " is owned by " + std::to_string (status.st_uid) + ":"
                   + std::to_string (status.st_gid) + " now";
        };
    };
    const auto stillOneFile = [&statusOf] (const char* name, const char* other) -> Check {
        return [=] (const juce::File& place) -> std::string {
            struct stat a {}, b {};
            if (! statusOf (place, name, a) || ! statusOf (place, other, b))
                return std::strerror (errno);
            if (a.st_dev == b.st_dev && a.st_ino == b.st_ino)
                return {};
            return std::string (name) + " and " + other + " are two files now";
        };
    };
    const auto holdsTheResult = [&expected] (const char* name, Check also) -> Check {
        return [=, &expected] (const juce::File& place) -> std::string {
            juce::MemoryBlock held;
            if (! place.getChildFile (name).loadFileAsData (held) || held != expected)
                return std::string (name) + " does not hold the whole result";
            return also (place);
        };
    };
    const auto stillHasAttribute = [] (const char* name, const char* attribute, std::string value) -> Check {
        return [=] (const juce::File& place) -> std::string {
            char held[256];
            const auto size = ::getxattr (place.getChildFile (name).getFullPathName().toRawUTF8(), attribute, held,
                                          sizeof (held));
            if (size < 0)
                return std::string (attribute) + ": " + std::strerror (errno);
            const std::string found (held, (size_t) size);
            return found == value ? std::string() : std::string (attribute) + " is \"" + found + "\" now";
        };
    };

    struct Row
    {
        const char* name;
        Make make;           // what the place holds before; false: this machine cannot make it
        juce::String out;    // --out, in the place ("-": standard output)
        int exitCode;
        juce::String line = {};        // the failure, after "calderine-render: " ("{out}": --out in full; none for a signal)
        juce::String resultIn = {};    // the file in the place that holds the result afterwards
        mode_t permissions = 0;        // ... with these permission bits, unless 0
        mode_t outStays = 0;           // what --out must still be afterwards (S_IFLNK, S_IFIFO, ...), unless 0
        bool standardOutput = false;   // run with standard output redirected into the place's "stdout.wav"
        const char* shell = nullptr;   // a sh -c script the tool is run through, as "$@", unless null
        bool asNobody = false;         // run as "nobody" (see testsupport::runProgram)
        Check stillFinds = {};         // what the place must still hold afterwards, unless empty
        const char* in = nullptr;      // --in, in the place, instead of good.wav ("{in}" in `line`)
        juce::StringArray environment = {}; // variables the tool runs with ("{place}": the place in full)
        const char* preload = nullptr;      // a library preloaded into the tool, unless null
        juce::StringArray options = {};     // more of the tool's options
        int madeMeanwhile = 0;              // entries the row's environment makes in the place while the tool runs
        bool changedMeanwhile = false;      // the row's environment changes the destination while the tool runs
    };

    // Preloaded where a row needs it: a disk that is full, with a pause point after the render
    // (FileCallsInterposer.cpp), or file systems without unnamed files (WithoutUnnamedFiles.cpp).
    const char* const interposed = CALDERINE_FILE_CALLS_INTERPOSER;
    const char* const withoutUnnamed = CALDERINE_WITHOUT_UNNAMED_FILES;
    const juce::StringArray fullDisk { "CALDERINE_FULL_FILE={place}/out.wav" };
    // Run as "nobody", a tool that fails after loading the plug-in would also pass on what the X
    // server said to a user without its authorization: no display is needed to render.
    const juce::StringArray fullDiskAsNobody { "CALDERINE_FULL_FILE={place}/out.wav", "DISPLAY=" };
    const juce::StringArray fullDiskWithoutReserving { "CALDERINE_FULL_FILE={place}/out.wav", "CALDERINE_FULL_FILE_RESERVES=no" };
    const auto twoNames = hardLink ("other.wav", "out.wav", fileWithMode ("out.wav", 0644));
    const auto rootsInLockedFolder = ownedBy ("out.wav", 0, 0, fileWithMode ("out.wav", 0666));
    const auto refused = juce::String ("not a WAV file: {in}");

    const Row rows[] {
        { "a name that does not exist yet", nothing, "new.wav", 0, {}, "new.wav", newFileMode },
        { "an existing file, its permission bits kept", fileWithMode ("out.wav", 0640), "out.wav", 0, {}, "out.wav", 0640 },
        { "another user's file, its owner and group kept", ownedBy ("out.wav", nobody, nogroup, fileWithMode ("out.wav", 0644)),
          "out.wav", 0, {}, "out.wav", 0644, 0, false, nullptr, false, stillOwnedBy ("out.wav", nobody, nogroup) },
        { "a file of two names, both holding the result", hardLink ("other.wav", "out.wav", fileWithMode ("out.wav", 0644)),
          "out.wav", 0, {}, "out.wav", 0644, 0, false, nullptr, false, stillOneFile ("out.wav", "other.wav") },
        { "a file with an extended attribute, kept with its value",
          withAttribute ("out.wav", "user.xdg.tags", "loud,final", fileWithMode ("out.wav", 0644)), "out.wav", 0, {}, "out.wav",
          0644, 0, false, nullptr, false, stillHasAttribute ("out.wav", "user.xdg.tags", "loud,final") },
        // Run as "nobody": root's file, which that user may write but neither replace nor give root's ownership.
        { "another's file in a folder its user cannot write", ownedBy ("out.wav", 0, 0, fileWithMode ("out.wav", 0666)),
          "out.wav", 0, {}, "out.wav", 0666, 0, false, nullptr, true, stillOwnedBy ("out.wav", 0, 0) },
        { "another's file in a sticky folder", ownedBy ("out.wav", 0, 0, sticky (fileWithMode ("out.wav", 0666))), "out.wav",
          0, {}, "out.wav", 0666, 0, false, nullptr, true, stillOwnedBy ("out.wav", 0, 0) },
        { "a write-protected file", fileWithMode ("out.wav", 0444), "out.wav", 1, "cannot write {out}: the file is write-protected" },
        // Refused before the input is even opened: it does not exist, and a run that went on would say so.
        { "an append-only file", appendOnly ("out.wav", fileWithMode ("out.wav", 0644)), "out.wav", 1,
          "cannot write {out}: Operation not permitted", {}, 0, 0, false, nullptr, false, {}, "absent.wav" },
        // 64 blocks of 512 bytes, as sh counts them: less than the result. The unfinished file meets
        // the limit, and the existing one stays as it was.
        { "a file beyond the file size limit", fileWithMode ("out.wav", 0644), "out.wav", 1, "cannot write {out}: File too large",
          {}, 0, 0, false, "ulimit -f 64; exec \"$@\"" },
        { "a symbolic link to a file", link ("link.wav", "target.wav", fileWithMode ("target.wav", 0600)), "link.wav", 0, {},
          "target.wav", 0600, S_IFLNK },
        { "a dangling symbolic link", link ("link.wav", "made.wav", nothing), "link.wav", 0, {}, "made.wav", newFileMode, S_IFLNK },
        { "a FIFO, read as it is written", node ("fifo", S_IFIFO, 0), "fifo", 0, {}, {}, 0, S_IFIFO },
        { "a device that takes everything, as /dev/null", node ("null", S_IFCHR, makedev (1, 3)), "null", 0, {}, {}, 0, S_IFCHR },
        { "a device that is full, as /dev/full", node ("full", S_IFCHR, makedev (1, 7)), "full", 1,
          "cannot write {out}: No space left on device", {}, 0, S_IFCHR },
        { "standard output, as -", nothing, "-", 0, {}, "stdout.wav", 0, 0, true },
        // A link such as /dev/stdout, made here: a tool that replaced it would not replace the machine's.
        { "standard output, through a link as /dev/stdout", link ("stdout", "/proc/self/fd/1", nothing), "stdout", 0, {},
          "stdout.wav", 0, S_IFLNK, true },
        // Descriptor 1 closed: the tool must not take the /dev/null it puts there for standard output.
        { "standard output closed, as -", nothing, "-", 1, "cannot write standard output: standard output is closed", {}, 0, 0,
          false, "exec \"$@\" >&-" },
        { "standard output closed, through a link as /dev/stdout", link ("stdout", "/proc/self/fd/1", nothing), "stdout", 1,
          "cannot write {out}: standard output is closed", {}, 0, 0, false, "exec \"$@\" >&-" },
        { "a name ending in /", nothing, "new/", 1, "cannot write {out}: Is a directory" },
        { "a name ending in / of a folder", [] (const juce::File& p) { return p.getChildFile ("sub").createDirectory().wasOk(); },
          "sub/", 1, "cannot write {out}: Is a directory" },
        { "a name of 255 bytes, the longest there is", nothing, longName (255), 0, {}, longName (255), newFileMode },
        { "a name of 256 bytes", nothing, longName (256), 1, "cannot write {out}: File name too long" },

        // A copy in place checks that the whole result fits before it touches the file: on a full
        // disk the file keeps every byte and every name, and nothing is left beside it.
        { "a file of two names on a full disk", twoNames, "out.wav", 1, "cannot write {out}: No space left on device", {}, 0, 0,
          false, nullptr, false, stillOneFile ("out.wav", "other.wav"), nullptr, fullDisk, interposed },
        { "a file of two names on a full disk that cannot reserve room", twoNames, "out.wav", 1,
          "cannot write {out}: No space left on device", {}, 0, 0, false, nullptr, false, stillOneFile ("out.wav", "other.wav"),
          nullptr, fullDiskWithoutReserving, interposed },
        { "another's file in a folder its user cannot write, on a full disk", rootsInLockedFolder, "out.wav", 1,
          "cannot write {out}: No space left on device", {}, 0, 0, false, nullptr, true, {}, nullptr, fullDiskAsNobody, interposed },
        { "a file of two names on a small file system with room for the render, not for the copy",
          small (hardLink ("other.wav", "out.wav", fileOfSize ("out.wav", 75000))), "out.wav", 1,
          "cannot write {out}: No space left on device", {}, 0, 0, false, nullptr, false, stillOneFile ("out.wav", "other.wav"),
          "../two-seconds.wav" },

        // Nothing is truncated before the result is complete: a render that fails after the plan
        // leaves each file that would be copied in place as it was.
        { "a file of two names, the input refused", twoNames, "out.wav", 1, refused, {}, 0, 0, false, nullptr, false, {},
          "../text.wav" },
        { "another's file in a folder its user cannot write, the input refused", rootsInLockedFolder, "out.wav", 1, refused, {},
          0, 0, false, nullptr, true, {}, "../text.wav" },
        { "another's file in a sticky folder, the input refused", ownedBy ("out.wav", 0, 0, sticky (fileWithMode ("out.wav", 0666))),
          "out.wav", 1, refused, {}, 0, 0, false, nullptr, true, {}, "../text.wav" },
        { "a file in an append-only folder, the input refused", appendOnlyFolder (fileWithMode ("out.wav", 0644)), "out.wav", 1,
          refused, {}, 0, 0, false, nullptr, false, {}, "../text.wav" },

        // An append-only folder forbids the rename and keeps whatever is made in it: the file is
        // copied in place from a file made elsewhere.
        { "a file in an append-only folder", appendOnlyFolder (fileWithMode ("out.wav", 0644)), "out.wav", 0, {}, "out.wav", 0644 },
        { "a file in an append-only folder, no unnamed files", appendOnlyFolder (fileWithMode ("out.wav", 0644)), "out.wav", 0,
          {}, "out.wav", 0644, 0, false, nullptr, false, {}, nullptr, {}, withoutUnnamed },
        // Its named temporary is made before the file is found append-only, and removed all the same.
        { "an append-only file, no unnamed files", appendOnly ("out.wav", fileWithMode ("out.wav", 0644)), "out.wav", 1,
          "cannot write {out}: Operation not permitted", {}, 0, 0, false, nullptr, false, {}, nullptr, {}, withoutUnnamed },

        // A second name given to the file while the tool works: both names get the result.
        { "a file given a second name during the render", fileWithMode ("out.wav", 0644), "out.wav", 0, {}, "out.wav", 0644, 0,
          false, nullptr, false, stillOneFile ("out.wav", "keep.wav"), nullptr,
          { "CALDERINE_AT_FIRST_FSYNC=ln {place}/out.wav {place}/keep.wav" }, interposed, {}, 1 },
        // ... or made something else than a file: it is left as it is now.
        { "a file that is a FIFO when the render ends", fileWithMode ("out.wav", 0644), "out.wav", 1,
          "cannot write {out}: it is no longer a regular file", {}, 0, S_IFIFO, false, nullptr, false, {}, nullptr,
          { "CALDERINE_AT_FIRST_FSYNC=rm {place}/out.wav && mkfifo {place}/out.wav" }, interposed, {}, 0, true },

        // An interrupt while the file is overwritten waits until the whole result is in: then the
        // tool dies by it, as the shell expects (128 + 15; the shell's own word on it is left out).
        { "a file of two names, terminated while it is overwritten", twoNames, "out.wav", 128 + SIGTERM, {}, {}, 0, 0, false,
          "exec 3>&2 2>/dev/null; (exec \"$@\" 2>&3); exit $?", false, holdsTheResult ("other.wav", stillOneFile ("out.wav", "other.wav")), nullptr,
          { "CALDERINE_TERMINATED_AT_FIRST_WRITE_TO={place}/out.wav" }, interposed, {}, 0, true },

        // A note the run has for its report (a clamped value) is not said when it fails.
        { "a file beyond the file size limit, with a value clamped", fileWithMode ("out.wav", 0644), "out.wav", 1,
          "cannot write {out}: File too large", {}, 0, 0, false, "ulimit -f 64; exec \"$@\"", false, {}, nullptr, {}, nullptr,
          { "--mix", "150" } },
    };

    for (const auto& row : rows)
    {
        releasePlace();
        ASSERT_TRUE (place.deleteRecursively() && place.createDirectory());
        ASSERT_EQ (::chmod (place.getFullPathName().toRawUTF8(), 0755), 0);

        if (! row.make (place))
        {
            std::cout << "[ SKIPPED  ] " << row.name << ": this machine cannot make it (" << std::strerror (errno) << ")\n";
            continue;
        }

        const auto out = row.out.startsWithChar ('/') || row.out == "-" ? row.out : place.getFullPathName() + "/" + row.out;
        const auto outFile = place.getChildFile (row.out);
        const auto before = snapshot (place);

        // A FIFO's reader takes what comes until the writers close it. A writer of the test's own
        // keeps it from meeting the end before the tool opens the FIFO, and lets it end even if the
        // tool replaced the FIFO instead of writing into it.
        juce::MemoryBlock fromFifo;
        std::thread fifoReader;
        int fifoHeld = -1;
        if (row.outStays == S_IFIFO)
        {
            const auto descriptor = ::open (out.toRawUTF8(), O_RDONLY | O_NONBLOCK);
            fifoHeld = ::open (out.toRawUTF8(), O_WRONLY);
            ASSERT_TRUE (descriptor >= 0 && fifoHeld >= 0 && ::fcntl (descriptor, F_SETFL, 0) == 0) << row.name;
            fifoReader = std::thread ([descriptor, &fromFifo] {
                char buffer[65536];
                for (ssize_t got; (got = ::read (descriptor, buffer, sizeof (buffer))) > 0;)
                    fromFifo.append (buffer, (size_t) got);
                ::close (descriptor);
            });
        }

        juce::StringArray args;
        if (row.standardOutput)
            args = { "sh", "-c", "into=$1; shift; exec \"$@\" > \"$into\"", "sh", place.getChildFile ("stdout.wav").getFullPathName() };
        else if (row.shell != nullptr)
            args = { "sh", "-c", row.shell, "sh" };
        if (row.preload != nullptr || ! row.environment.isEmpty())
        {
            args.addArray ({ "env", "LD_PRELOAD=" + juce::String (row.preload != nullptr ? row.preload : ""),
                             // the sanitizers' runtime would refuse a library loaded before it
                             "ASAN_OPTIONS=" + juce::SystemStats::getEnvironmentVariable ("ASAN_OPTIONS", {})
                                 + ":verify_asan_link_order=0" });
            for (const auto& variable : row.environment)
                args.add (variable.replace ("{place}", place.getFullPathName()));
        }
        const auto in = row.in != nullptr ? place.getChildFile (row.in) : good;
        args.addArray ({ CALDERINE_RENDER_TOOL, "--plugin", bundle, "--in", in.getFullPathName(), "--out", out });
        args.addArray (row.options);

        const auto result = testsupport::runProgram (args, 60000, row.asNobody);
        if (fifoReader.joinable())
        {
            ::close (fifoHeld);
            fifoReader.join();
        }

        EXPECT_EQ (result.exitCode, row.exitCode) << row.name << ": " << result.err;

        if (row.exitCode != 0)
        {
            EXPECT_EQ (result.err.trimEnd(), row.line.isEmpty() ? juce::String()
                                                                : "calderine-render: "
                                                                      + row.line.replace ("{out}", out).replace ("{in}", in.getFullPathName()))
                << row.name;
            EXPECT_EQ (result.out, "") << row.name << ": nothing is rendered for a destination refused";
            const auto after = snapshot (place);
            EXPECT_TRUE (after == before || row.changedMeanwhile) << row.name << ": the folder changed:"
                                                                   << changedEntries (before, after);
        }
        else
        {
            // The report goes where the result does not.
            EXPECT_TRUE ((row.standardOutput ? result.err : result.out).contains ("realtime:")) << row.name;

            juce::MemoryBlock written = fromFifo;
            if (row.resultIn.isNotEmpty())
            {
                EXPECT_TRUE (place.getChildFile (row.resultIn).loadFileAsData (written)) << row.name;
            }
            if (row.resultIn.isNotEmpty() || row.outStays == S_IFIFO)
            {
                EXPECT_TRUE (written == expected) << row.name << ": the result is not there, or not whole";
            }

            struct stat status {};
            if (row.permissions != 0)
            {
                EXPECT_EQ (::stat (place.getChildFile (row.resultIn).getFullPathName().toRawUTF8(), &status), 0) << row.name;
                EXPECT_EQ (status.st_mode & 07777, row.permissions) << row.name;
            }

            // Nothing but the result is left: the place holds what it held, and the result.
            EXPECT_EQ (place.getNumberOfChildFiles (juce::File::findFilesAndDirectories),
                       (int) before.size() + (row.resultIn.isNotEmpty() && before.count (row.resultIn) == 0 ? 1 : 0)
                           + row.madeMeanwhile)
                << row.name << ": something left beside the output";
        }

        struct stat status {};
        if (row.outStays != 0)
        {
            EXPECT_EQ (::lstat (outFile.getFullPathName().toRawUTF8(), &status), 0) << row.name;
            EXPECT_EQ (status.st_mode & S_IFMT, row.outStays) << row.name << ": the destination was replaced";
        }

        if (row.stillFinds)
        {
            EXPECT_EQ (row.stillFinds (place), "") << row.name;
        }
    }
}
