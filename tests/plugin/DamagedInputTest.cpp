// Damaged and hostile input that once hung the host, read past the end of the XML reader's text
// or passed for a render, each through the entry point that meets it: a saved state handed to
// setStateInformation (of the processor and of the loaded bundle), a preferences file read by the
// preferences reader (and, as a new user meets it, by calderine-render loading the bundle), and a
// WAV file given to calderine-render.
//
// A call that hangs stops the test program through a watchdog instead of freezing it. The reads
// past the end happen inside the framework's parser, which only the fuzzing build instruments
// (tests/fuzz); here those rows show that the guard in front of the parser refuses the text.

#include "harness/TemporaryConfigFolder.h"
#include "plugin/GuardedXml.h"
#include "plugin/KorvaneProcessor.h"
#include "plugin/PreferencesFile.h"
#include "tests/plugin/CalderineHost.h"
#include "tests/plugin/HostileXml.h"
#include "tests/plugin/RenderToolRun.h"
#include "tests/support/Watchdog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
constexpr int hangTimeoutMs = 30000;

enum class Through
{
    state,              // setStateInformation of a processor and of the bundle: ignored
    preferences,        // the preferences reader: Fun, nothing written, never blocks
    render,             // calderine-render --in: refused with one line, no output
    renderAsANewUser,   // calderine-render with the file as the user's preferences: renders
};

// Puts the row's input at `file`; false when it could not.
using Maker = std::function<bool (const juce::File& file)>;

Maker bytes (const std::string& content)
{
    return [content] (const juce::File& file) { return file.replaceWithData (content.data(), content.size()); };
}

Maker bytes (const juce::MemoryBlock& content)
{
    return [content] (const juce::File& file) { return file.replaceWithData (content.getData(), content.getSize()); };
}

Maker fifo()
{
    return [] (const juce::File& file) { return ::mkfifo (file.getFullPathName().toRawUTF8(), 0600) == 0; };
}

Maker linkTo (const char* target)
{
    return [target] (const juce::File& file) { return ::symlink (target, file.getFullPathName().toRawUTF8()) == 0; };
}

// A Serious preferences document padded with white space to `size` bytes; beyond that size, a
// sparse file that takes no room on disk.
Maker seriousPaddedTo (juce::int64 size)
{
    return [size] (const juce::File& file) {
        const std::string document = "<CalderinePreferences defaultAppearance=\"1\"/>";
        const auto padded = (size_t) std::min<juce::int64> (size, 1 << 20);
        std::string content (padded, ' ');
        content.replace (0, document.size(), document);

        return file.replaceWithData (content.data(), content.size())
               && ::truncate (file.getFullPathName().toRawUTF8(), (off_t) size) == 0;
    };
}

struct Row
{
    const char* name;
    Through through;
    Maker make;
    juce::String line = {}; // render: what follows "calderine-render: " on standard error ("{file}": the input)
};

std::vector<Row> rows()
{
    const std::string processingInstruction =
        "<CalderinePreferences defaultAppearance=\"1\"><?p?>x</CalderinePreferences>";
    const auto channels65535 = rendertest::handMadeWav (1, 0xffff, 16, 1);

    return {
        // The parser loops forever on a processing instruction followed by text in an element.
        { "state: processing instruction before text", Through::state,
          bytes ("<Calderine0911State schemaVersion=\"101\"><?p?>x</Calderine0911State>") },
        { "preferences: processing instruction before text", Through::preferences, bytes (processingInstruction) },
        { "new user: preferences with a processing instruction before text", Through::renderAsANewUser,
          bytes (processingInstruction) },

        // The parser reads past the end of its text.
        { "state: ends inside a character reference", Through::state, bytes ("<Calderine0911State>&#x") },
        { "preferences: ends inside a character reference", Through::preferences, bytes ("<CalderinePreferences>&#x") },
        { "state: ends with a UTF-8 lead byte", Through::state,
          bytes ("<Calderine0911State schemaVersion=\"101\" appearance=\"\xf7") },

        // The preferences file was read whatever it was: forever, or gigabytes of it.
        { "preferences: a FIFO", Through::preferences, fifo() },
        { "new user: preferences are a FIFO", Through::renderAsANewUser, fifo() },
        { "preferences: a link to /dev/zero", Through::preferences, linkTo ("/dev/zero") },
        { "preferences: a Serious document one byte over 64 KiB", Through::preferences, seriousPaddedTo (64 * 1024 + 1) },
        { "preferences: a Serious document at the start of 3 GB", Through::preferences,
          seriousPaddedTo (3LL * 1024 * 1024 * 1024) },

        // The reader opens these, fills nothing and reports success.
        { "render: 12-bit integer samples", Through::render, bytes (rendertest::handMadeWav (1, 1, 12, 4800)),
          "cannot decode 12-bit integer samples: {file}" },
        { "render: floating point declaring 11 bits", Through::render, bytes (rendertest::handMadeWav (3, 1, 11, 4800)),
          "cannot decode 11-bit floating-point samples: {file}" },
        { "render: 65535 channels", Through::render, bytes (channels65535),
          "the input has 65535 channels; only mono and stereo are supported" },
    };
}

// A processor and a loaded bundle, both holding a state with every value off its default.
struct StateTargets
{
    StateTargets()
    {
        KorvaneProcessor source;
        source.setAppearance (1);

        for (const auto* id : { "drive", "mix", "quality" })
            source.valueTreeState.getParameter (id)->setValueNotifyingHost (0.75f);

        source.getStateInformation (nonDefault);
        processor.setStateInformation (nonDefault.getData(), (int) nonDefault.getSize());

        if (bundle != nullptr)
        {
            const auto forHost = hosttest::wrapComponentState (nonDefault);
            bundle->setStateInformation (forHost.getData(), (int) forHost.getSize());
        }
    }

    KorvaneProcessor processor;
    std::unique_ptr<juce::AudioPluginInstance> bundle = hosttest::load();
    juce::MemoryBlock nonDefault;
};

juce::MemoryBlock stateOf (juce::AudioProcessor& target)
{
    juce::MemoryBlock state;
    target.getStateInformation (state);
    return state;
}

void checkState (const Row& row, const juce::MemoryBlock& text, StateTargets& targets)
{
    EXPECT_FALSE (guardedxml::isReadable (static_cast<const char*> (text.getData()), text.getSize(), 64)) << row.name;

    const auto blob = plugintest::wrappedAsState (text.getData(), text.getSize());
    {
        const testsupport::Watchdog watchdog (juce::String (row.name) + " (processor)", hangTimeoutMs);
        targets.processor.setStateInformation (blob.getData(), (int) blob.getSize());
    }
    EXPECT_TRUE (stateOf (targets.processor) == targets.nonDefault) << row.name << ": the processor changed";

    ASSERT_NE (targets.bundle, nullptr);
    const auto before = stateOf (*targets.bundle);
    const auto forHost = hosttest::wrapComponentState (blob);
    {
        const testsupport::Watchdog watchdog (juce::String (row.name) + " (bundle)", hangTimeoutMs);
        targets.bundle->setStateInformation (forHost.getData(), (int) forHost.getSize());
    }
    EXPECT_TRUE (stateOf (*targets.bundle) == before) << row.name << ": the bundle changed";
}

void checkPreferences (const Row& row, const juce::File& file)
{
    const auto folder = file.getParentDirectory();
    const auto entriesBefore = folder.findChildFiles (juce::File::findFilesAndDirectories, false).size();
    const auto modified = file.getLastModificationTime();

    // Text small enough to be read is refused by the guard itself (reading anything else would
    // block or never end, here as in the reader before it looked at what the file is).
    struct stat status {};

    if (::stat (file.getFullPathName().toRawUTF8(), &status) == 0 && S_ISREG (status.st_mode)
        && status.st_size <= 64 * 1024)
    {
        juce::MemoryBlock text;
        ASSERT_TRUE (file.loadFileAsData (text));
        EXPECT_FALSE (guardedxml::isReadable (static_cast<const char*> (text.getData()), text.getSize(), 16)) << row.name;
    }

    int appearance = -1;
    {
        const testsupport::Watchdog watchdog (juce::String (row.name) + " (preferences reader)", hangTimeoutMs);
        appearance = preferences::readDefaultAppearance (file);
    }
    EXPECT_EQ (appearance, 0) << row.name;
    EXPECT_EQ (folder.findChildFiles (juce::File::findFilesAndDirectories, false).size(), entriesBefore)
        << row.name << ": reading wrote something";
    EXPECT_EQ (file.getLastModificationTime(), modified) << row.name << ": reading touched the file";
}

void checkRender (const Row& row, const juce::File& input, const juce::File& outputFolder)
{
    const auto output = outputFolder.getChildFile ("out.wav");
    const auto before = rendertest::snapshot (outputFolder);
    const auto result = rendertest::runTool ({ "--plugin", hosttest::bundle().getFullPathName(), "--in",
                                               input.getFullPathName(), "--out", output.getFullPathName() });

    EXPECT_EQ (result.exitCode, 1) << row.name << ": " << result.err;
    const auto line = "calderine-render: " + row.line.replace ("{file}", input.getFullPathName());
    EXPECT_EQ (result.err.trimEnd(), line) << row.name;
    EXPECT_EQ (result.out, "") << row.name;
    EXPECT_TRUE (rendertest::snapshot (outputFolder) == before) << row.name << ": output left behind";
}

void checkRenderAsANewUser (const Row& row, const juce::File& outputFolder)
{
    const auto input = outputFolder.getChildFile ("in.wav");
    const auto output = outputFolder.getChildFile ("out.wav");
    rendertest::writeWav (input, 2, 48000.0, 4800);

    const auto result = rendertest::runTool ({ "--plugin", hosttest::bundle().getFullPathName(), "--in",
                                               input.getFullPathName(), "--out", output.getFullPathName() });

    EXPECT_EQ (result.exitCode, 0) << row.name << " (-1: killed after a minute): " << result.err;
    const auto reader = rendertest::readWav (output);
    ASSERT_NE (reader, nullptr) << row.name;
    EXPECT_EQ (reader->lengthInSamples, 4800) << row.name;
}
} // namespace

TEST (DamagedInput, NeverHangsReadsPastTheEndOrPassesForARender)
{
    StateTargets targets;

    for (const auto& row : rows())
    {
        // Its own configuration folder per row: the rows that run the tool read it as the user's.
        testsupport::TemporaryConfigFolder config;
        const bool isPreferences = row.through == Through::preferences || row.through == Through::renderAsANewUser;
        const auto input = isPreferences ? config.preferencesFile() : config.root().getChildFile ("input");
        const auto outputFolder = config.root().getChildFile ("output");
        ASSERT_TRUE (input.getParentDirectory().createDirectory());
        ASSERT_TRUE (outputFolder.createDirectory());
        ASSERT_TRUE (row.make (input)) << row.name << ": the input could not be made";

        switch (row.through)
        {
            case Through::state:
            {
                juce::MemoryBlock text;
                ASSERT_TRUE (input.loadFileAsData (text));
                checkState (row, text, targets);
                break;
            }
            case Through::preferences:
                checkPreferences (row, input);
                break;
            case Through::render:
                checkRender (row, input, outputFolder);
                break;
            case Through::renderAsANewUser:
                checkRenderAsANewUser (row, outputFolder);
                break;
        }
    }
}
