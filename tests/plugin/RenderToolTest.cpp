// calderine-render, run as a user runs it: the demo through the built bundle, and the bad inputs
// that must end with one clear line and a non-zero exit, leaving any existing output alone.

#include "harness/TemporaryConfigFolder.h"
#include "tests/plugin/CalderineHost.h"
#include "tests/plugin/RenderToolRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sys/stat.h>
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
// What the tool writes for `input`, which it must render; empty when it does not.
juce::MemoryBlock renderOf (const juce::MemoryBlock& input, const juce::File& folder, const char* name)
{
    const auto in = folder.getChildFile ("in.wav");
    const auto out = folder.getChildFile ("out.wav");
    in.replaceWithData (input.getData(), input.getSize());
    out.deleteFile();

    const auto result = runTool ({ "--plugin", hosttest::bundle().getFullPathName(), "--in", in.getFullPathName(), "--out",
                                   out.getFullPathName() });
    EXPECT_EQ (result.exitCode, 0) << name << ": " << result.err;

    juce::MemoryBlock rendered;
    out.loadFileAsData (rendered);
    return rendered;
}

// An RF64 file of a format and its audio, their sizes in a "ds64" chunk.
juce::MemoryBlock rf64Wav (const rendertest::Chunk& format, const rendertest::Chunk& data, int frames)
{
    juce::MemoryOutputStream ds64;
    ds64.writeInt64 ((juce::int64) (4 + (8 + 28) + (8 + format.content.size()) + (8 + data.content.size())));
    ds64.writeInt64 ((juce::int64) data.content.size());
    ds64.writeInt64 (frames);
    ds64.writeInt (0); // no table of other large chunks

    auto file = rendertest::riffWav (
        { { "ds64", std::string (static_cast<const char*> (ds64.getData()), ds64.getDataSize()) }, format,
          { "data", data.content, 0xffffffff } });
    file.copyFrom ("RF64\xff\xff\xff\xff", 0, 8);
    return file;
}
} // namespace

// Every sample format the tool takes, and each chunk layout a WAV file may have besides the plain
// one (its format, then its audio), renders what the plain file of that format and audio renders.
TEST (RenderTool, RendersEverySampleFormatAndChunkLayoutItTakes)
{
    using rendertest::formatChunk;
    using rendertest::riffWav;
    using rendertest::sineData;

    testsupport::TemporaryConfigFolder folder;
    const auto stereo16 = formatChunk (1, 2, 16);
    const auto audio16 = sineData (2, 16, false, 4800);
    const auto plain16 = riffWav ({ stereo16, audio16 });

    // 8-bit mono audio of an odd length, so its pad byte may be missing.
    const auto mono8 = formatChunk (1, 1, 8);
    const auto audio8 = sineData (1, 8, false, 4801);
    const auto plain8 = riffWav ({ mono8, audio8 });
    const auto withoutPad = [&] (bool countedInRiffSize) {
        auto file = riffWav ({ mono8, audio8 }, (juce::uint32) (plain8.getSize() - 8 - (countedInRiffSize ? 0 : 1)));
        file.setSize (file.getSize() - 1);
        return file;
    };
    const auto followedBy = [] (juce::MemoryBlock file, const std::string& bytes) {
        file.append (bytes.data(), bytes.size());
        return file;
    };

    struct Case
    {
        const char* name;
        juce::MemoryBlock file;
        juce::MemoryBlock plain; // the plain file it must render like; none where it is plain
        int channels;
        int frames;
    };

    const Case cases[] {
        { "8-bit integers, mono", plain8, {}, 1, 4801 },
        { "16-bit integers, stereo", plain16, {}, 2, 4800 },
        { "24-bit integers, mono", riffWav ({ formatChunk (1, 1, 24), sineData (1, 24, false, 4800) }), {}, 1, 4800 },
        { "32-bit integers, stereo", riffWav ({ formatChunk (1, 2, 32), sineData (2, 32, false, 4800) }), {}, 2, 4800 },
        { "32-bit floating point, stereo", riffWav ({ formatChunk (3, 2, 32), sineData (2, 32, true, 4800) }), {}, 2, 4800 },
        { "extensible format, 24-bit integers",
          riffWav ({ rendertest::extensibleFormatChunk (false, 2, 24), sineData (2, 24, false, 4800) }),
          riffWav ({ formatChunk (1, 2, 24), sineData (2, 24, false, 4800) }), 2, 4800 },
        { "extensible format, 32-bit floating point",
          riffWav ({ rendertest::extensibleFormatChunk (true, 1, 32), sineData (1, 32, true, 4800) }),
          riffWav ({ formatChunk (3, 1, 32), sineData (1, 32, true, 4800) }), 1, 4800 },
        { "an odd-sized chunk and its pad byte before the format", riffWav ({ { "JUNK", "odd" }, stereo16, audio16 }),
          plain16, 2, 4800 },
        { "metadata after the audio", riffWav ({ stereo16, audio16, { "LIST", "INFOISFT\x04\0\0\0abc" } }), plain16, 2,
          4800 },
        { "the audio before the format", riffWav ({ audio16, stereo16 }), plain16, 2, 4800 },
        { "the last pad byte missing, left out of the RIFF size", withoutPad (false), plain8, 1, 4801 },
        { "the last pad byte missing, counted in the RIFF size", withoutPad (true), plain8, 1, 4801 },
        { "a stray byte counted in the RIFF size",
          followedBy (riffWav ({ stereo16, audio16 }, (juce::uint32) plain16.getSize() - 7), "x"), plain16, 2, 4800 },
        { "an ID3 tag after the RIFF chunk", followedBy (plain16, std::string ("ID3\x04\0\0\0\0\0\x0a", 10) + "0123456789"),
          plain16, 2, 4800 },
        { "RF64, the sizes in a ds64 chunk", rf64Wav (stereo16, audio16, 4800), plain16, 2, 4800 },
    };

    for (const auto& c : cases)
    {
        const auto rendered = renderOf (c.file, folder.root(), c.name);
        const auto renderedFile = folder.root().getChildFile ("out.wav");
        const auto reader = readWav (renderedFile);
        ASSERT_NE (reader, nullptr) << c.name;
        EXPECT_EQ (reader->numChannels, (unsigned) c.channels) << c.name;
        EXPECT_EQ (reader->lengthInSamples, c.frames) << c.name;
        EXPECT_EQ (folder.root().getNumberOfChildFiles (juce::File::findFiles), 2) << c.name << ": left beside the output";

        if (! c.plain.isEmpty())
        {
            EXPECT_TRUE (rendered == renderOf (c.plain, folder.root(), c.name))
                << c.name << ": renders otherwise than the plain file";
        }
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
        { "unreadable file", { "--plugin", bundle, "--in", aFolder.getFullPathName() }, out, 1,
          "input file not found: " + aFolder.getFullPathName() },
        { "not a WAV", { "--plugin", bundle, "--in", text.getFullPathName() }, out, 1,
          "not a WAV file: " + text.getFullPathName() },
        { "six channels", { "--plugin", bundle, "--in", surround.getFullPathName() }, out, 1,
          "the input has 6 channels; only mono and stereo are supported" },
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
// run that fails removes it, one that succeeds renames it into place, only a killed run leaves it.
// A run is killed where it waits to open its input, a FIFO that no one writes, with the output
// already claimed.
TEST (RenderTool, AKilledRunLeavesNothingBesideItsOutput)
{
    testsupport::TemporaryConfigFolder folder;
    const auto held = folder.root().getChildFile ("held.wav");
    const auto good = folder.root().getChildFile ("good.wav");
    const auto text = folder.root().getChildFile ("text.wav");
    const auto outputs = folder.root().getChildFile ("outputs");
    const auto output = outputs.getChildFile ("existing.wav");
    ASSERT_EQ (::mkfifo (held.getFullPathName().toRawUTF8(), 0600), 0);
    writeWav (good, 2, 48000.0, 4800);
    ASSERT_TRUE (text.replaceWithText ("this is not audio"));

    struct Case
    {
        const char* name;
        bool unnamedFiles;
        juce::File input;
        int exitCode; // -1: killed
        const char* leftBeside; // the file name left beside the output, up to a random part
    };

    const Case cases[] {
        { "killed", true, held, -1, nullptr },
        { "killed, no unnamed files", false, held, -1, "existing_temp" },
        { "refused input, no unnamed files", false, text, 1, nullptr },
        { "rendered, no unnamed files", false, good, 0, nullptr },
    };

    for (const auto& c : cases)
    {
        ASSERT_TRUE (outputs.deleteRecursively() && outputs.createDirectory());
        ASSERT_TRUE (output.replaceWithText ("precious"));

        juce::StringArray args;

        if (! c.unnamedFiles)
            args.addArray ({ "env", "LD_PRELOAD=" CALDERINE_WITHOUT_UNNAMED_FILES,
                             // the sanitizers' runtime would refuse a library loaded before it
                             "ASAN_OPTIONS=" + juce::SystemStats::getEnvironmentVariable ("ASAN_OPTIONS", {})
                                 + ":verify_asan_link_order=0" });

        args.addArray ({ CALDERINE_RENDER_TOOL, "--plugin", hosttest::bundle().getFullPathName(), "--in",
                         c.input.getFullPathName(), "--out", output.getFullPathName() });
        const auto result = testsupport::runProgram (args, c.exitCode == -1 ? 3000 : 60000);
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
