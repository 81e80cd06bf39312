// Damaged and hostile input that once hung the host or the render tool, crashed it, threw out to
// the host, read past the end of the XML reader's text or passed for a render, each through the
// entry point that meets it: a saved state handed to setStateInformation (of the processor and of
// the loaded bundle), a preferences file read by the preferences reader (and, as a new user meets
// it, by calderine-render loading the bundle), and a WAV file given to calderine-render.
//
// A call that hangs stops the test program through a watchdog instead of freezing it, and a run
// of the render tool is killed after a minute. The reads past the end happen inside the
// framework's parser, which only the fuzzing build instruments (tests/fuzz); here those rows show
// that the guard in front of the parser refuses the text, or that the render tool never hands the
// parser the chunk.

#include "harness/TemporaryConfigFolder.h"
#include "plugin/GuardedXml.h"
#include "plugin/KorvaneProcessor.h"
#include "plugin/PreferencesFile.h"
#include "plugin/StateDocument.h"
#include "tests/plugin/CalderineHost.h"
#include "tests/plugin/HostileXml.h"
#include "tests/plugin/RenderToolRun.h"
#include "tests/support/Watchdog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
constexpr int hangTimeoutMs = 30000;

enum class Through
{
    state,              // setStateInformation of a processor and of the bundle: ignored, or loaded as another document
    preferences,        // the preferences reader: Fun, nothing written, never blocks
    render,             // calderine-render --in: refused with one line, no output
    renderTheAudio,     // calderine-render --in: renders what the file's format and audio alone render, saying
                        // only the row's line (if any) on standard error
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

Maker wav (const std::vector<rendertest::Chunk>& chunks, std::optional<juce::uint32> declaredRiffSize = {})
{
    return bytes (rendertest::riffWav (chunks, declaredRiffSize));
}

// The RIFF WAVE file of `chunks` with an RF64 header, which leaves its sizes to a "ds64" chunk.
Maker asRf64 (const std::vector<rendertest::Chunk>& chunks)
{
    auto file = rendertest::riffWav (chunks);
    file.copyFrom ("RF64\xff\xff\xff\xff", 0, 8);
    return bytes (file);
}

// The file of `make`, less its last `count` bytes.
Maker cut (Maker make, int count)
{
    return [make, count] (const juce::File& file) {
        return make (file) && ::truncate (file.getFullPathName().toRawUTF8(), (off_t) (file.getSize() - count)) == 0;
    };
}

// The format and audio of the WAV rows: 4800 frames of mono 16-bit integers, 9600 bytes.
const rendertest::Chunk monoFormat = rendertest::formatChunk (1, 1, 16);
const rendertest::Chunk monoAudio = rendertest::rampData (9600);

// A format chunk whose fields are those of the rows' format, but for the ones given.
rendertest::Chunk monoFormatWith (int formatTag, int channels, juce::uint32 sampleRate, int bitsPerSample,
                                  std::optional<int> blockAlign = {}, std::optional<juce::uint32> byteRate = {})
{
    const auto frameSize = channels * bitsPerSample / 8;
    return rendertest::rawFormatChunk (formatTag, channels, sampleRate, byteRate.value_or (sampleRate * (juce::uint32) frameSize),
                                       blockAlign.value_or (frameSize), bitsPerSample);
}

// An extensible format chunk of mono 16-bit integers, its bytes from `at` on replaced by `bytes`
// (or cut off there, with no bytes).
rendertest::Chunk extensibleWith (size_t at, const std::string& bytes)
{
    auto chunk = rendertest::extensibleFormatChunk (false, 1, 16);
    chunk.content = bytes.empty() ? chunk.content.substr (0, at) : chunk.content.replace (at, bytes.size(), bytes);
    return chunk;
}

// The rows' audio as 32-bit floats, stereo, with `value` at `frame` in `channel` (0 or 1); with
// no frame, every sample is `value`.
Maker floatStereoWith (std::optional<int> frame, int channel, float value)
{
    auto audio = rendertest::sineData (2, 32, true, 4800);

    for (int i = 0; i < 4800 * 2; ++i)
        if (! frame || i == *frame * 2 + channel)
            audio.content.replace ((size_t) i * 4, 4, reinterpret_cast<const char*> (&value), 4);

    return wav ({ rendertest::formatChunk (3, 2, 32), audio });
}

struct Row
{
    const char* name;
    Through through;
    Maker make;
    juce::String line = {}; // render(TheAudio): what follows "calderine-render: " on standard error ("{file}": the input)
    std::string loadsAs = {}; // state: the plain document it loads as; empty when it is ignored
};

// A current state that sets the mix and the Serious appearance, with more on the root, on its
// one PARAM child or after that child.
std::string mixState (const std::string& onRoot, const std::string& onParam = {}, const std::string& children = {})
{
    return "<Calderine0911State schemaVersion=\"101\" appearance=\"1\"" + onRoot + "><PARAM id=\"mix\" value=\"50\""
           + onParam + "/>" + children + "</Calderine0911State>";
}

std::string paddedTo (size_t size, std::string text)
{
    text.append (size - std::min (size, text.size()), ' ');
    return text;
}

// `shape` given a run of as many `piece (0)`, `piece (1)`, ... as fit in `size` bytes, padded
// with trailing white space to that size.
std::string ofSize (size_t size, const std::function<std::string (const std::string&)>& shape,
                    const std::function<std::string (int)>& piece)
{
    const auto rest = shape ({}).size();
    std::string run;

    for (int i = 0; rest + run.size() + piece (i).size() <= size; ++i)
        run += piece (i);

    return paddedTo (size, shape (run));
}

// What the framework's wrapper adds to a document: the magic number, the length and a NUL.
constexpr size_t wrapperBytes = 9;

Row stateLoadingAsMixState (const char* name, const std::string& text)
{
    return { name, Through::state, bytes (text), {}, mixState ({}) };
}

std::vector<Row> rows()
{
    const std::string processingInstruction =
        "<CalderinePreferences defaultAppearance=\"1\"><?p?>x</CalderinePreferences>";
    const auto channels65535 = rendertest::handMadeWav (1, 0xffff, 16, 1);
    const auto atLimit = (size_t) StateDocument::maximumSizeInBytes - wrapperBytes;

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

        // The framework's conversion of a document into a tree decoded "base64:" attributes: a
        // size of -1 threw std::bad_alloc out to the host, a huge one asked for gigabytes. To the
        // plug-in they are unknown attributes.
        stateLoadingAsMixState ("state: base64 attribute of size -1 on the root", mixState (" base64:x=\"-1.\"")),
        stateLoadingAsMixState ("state: base64 attribute of size -1 on a PARAM", mixState ({}, " base64:x=\"-1.\"")),
        stateLoadingAsMixState ("state: base64 attribute of 1.5 GB on the root", mixState (" base64:x=\"1500000000.\"")),
        stateLoadingAsMixState ("state: base64 attribute of 1.5 GB on a PARAM", mixState ({}, " base64:x=\"1500000000.\"")),

        // Nothing bounded the size, and the framework's parser takes time that grows with the
        // square of the size for these shapes (1 MB of them took from 10 s to over a minute): up
        // to the limit they load, one byte more is ignored.
        stateLoadingAsMixState ("state: character references filling one attribute up to the limit",
                                ofSize (atLimit, [] (auto& run) { return mixState (" x=\"" + run + "\""); },
                                        [] (int) { return "&#9;"; })),
        stateLoadingAsMixState ("state: text and character references filling one attribute up to the limit",
                                ofSize (atLimit, [] (auto& run) { return mixState (" x=\"" + run + "\""); },
                                        [] (int) { return "ab&#9;"; })),
        stateLoadingAsMixState ("state: distinct attribute names in descending order up to the limit",
                                ofSize (atLimit, [] (auto& run) { return mixState (run); }, [] (int i) {
                                    return " a" + std::to_string (9999999 - i) + "=\"\"";
                                })),
        stateLoadingAsMixState ("state: distinct child names up to the limit",
                                ofSize (atLimit, [] (auto& run) { return mixState ({}, {}, run); }, [] (int i) {
                                    return "<c" + std::to_string (9999999 - i) + "/>";
                                })),
        { "state: one byte over the limit", Through::state, bytes (paddedTo (atLimit + 1, mixState ({}))) },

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
          "the input has 65535 channels; only mono and stereo are supported: {file}" },
        { "render: 3 channels", Through::render, bytes (rendertest::handMadeWav (1, 3, 16, 4800)),
          "the input has 3 channels; only mono and stereo are supported: {file}" },

        // Every field of the format is checked before the framework's reader sees one: it
        // divided by the sample rate taken as a signed number (INT_MIN / -1 killed the tool),
        // read any block align as the sample size gave it, and took what it could not decode for
        // 16-bit integers or nothing at all.
        { "render: 65-bit samples, sample rate 0xFFFFFFFF, byte rate 0x80000000 (60 bytes)", Through::render,
          wav ({ monoFormatWith (1, 1, 0xffffffff, 65, 1, 0x80000000), { "data", std::string (16, '\0') } }),
          "cannot decode 65-bit integer samples: {file}" },
        { "render: format tag 0x0055", Through::render, wav ({ monoFormatWith (0x55, 1, 48000, 16), monoAudio }),
          "the input's format tag is 0x0055; only PCM (0x0001), IEEE float (0x0003) and extensible (0xFFFE) formats "
          "are rendered: {file}" },
        { "render: an extensible format of another sub-format", Through::render,
          wav ({ extensibleWith (24, std::string ("\x02", 1)), monoAudio }),
          "the input's sub-format is {00000002-0000-0010-8000-00AA00389B71}; only PCM and IEEE float samples are "
          "rendered: {file}" },
        { "render: an extensible PCM format whose sub-format's fixed tail has one byte changed", Through::render,
          wav ({ extensibleWith (35, "\xab"), monoAudio }),
          "the input's sub-format is {00000001-0000-0010-8000-00AB00389B71}; only PCM and IEEE float samples are "
          "rendered: {file}" },
        { "render: an extensible format cut to 18 bytes", Through::render, wav ({ extensibleWith (18, {}), monoAudio }),
          "the input's extensible \"fmt \" chunk holds 18 bytes, too few for its 40-byte format: {file}" },
        { "render: an extensible format whose extension size is 0", Through::render,
          wav ({ extensibleWith (16, std::string (2, '\0')), monoAudio }),
          "the input's format extension size is 0 bytes; an extensible format's is 22: {file}" },
        { "render: valid bits above the container", Through::render,
          wav ({ rendertest::extensibleFormatChunk (false, 1, 16, 24), monoAudio }),
          "the input's valid bits per sample are 24, more than its 16-bit samples hold: {file}" },
        { "render: 0 channels", Through::render, wav ({ monoFormatWith (1, 0, 48000, 16, 2), monoAudio }),
          "the input has 0 channels; only mono and stereo are supported: {file}" },
        { "render: 0-bit samples", Through::render, wav ({ monoFormatWith (1, 1, 48000, 0, 2), monoAudio }),
          "cannot decode 0-bit integer samples: {file}" },
        { "render: 7-bit samples", Through::render, wav ({ monoFormatWith (1, 1, 48000, 7, 1), monoAudio }),
          "cannot decode 7-bit integer samples: {file}" },
        { "render: 64-bit floating point", Through::render, wav ({ monoFormatWith (3, 1, 48000, 64), monoAudio }),
          "cannot decode 64-bit floating-point samples: {file}" },
        { "render: 65535-bit samples", Through::render, wav ({ monoFormatWith (1, 1, 48000, 65535, 2), monoAudio }),
          "cannot decode 65535-bit integer samples: {file}" },
        { "render: 16-bit stereo with the block align and byte rate of 24-bit stereo", Through::render,
          wav ({ monoFormatWith (1, 2, 48000, 16, 6, 48000 * 6), monoAudio }),
          "the input's block align is 6 bytes; 2 channels of 16-bit samples take 4: {file}" },
        { "render: 24-bit stereo in a block align of 8", Through::render,
          wav ({ monoFormatWith (1, 2, 48000, 24, 8), monoAudio }),
          "the input's block align is 8 bytes; 2 channels of 24-bit samples take 6: {file}" },
        { "render: sample rate 0", Through::render, wav ({ monoFormatWith (1, 1, 0, 16), monoAudio }),
          "unsupported sample rate 0 Hz (8000 to 768000 Hz are rendered): {file}" },
        { "render: sample rate 7999", Through::render, wav ({ monoFormatWith (1, 1, 7999, 16), monoAudio }),
          "unsupported sample rate 7999 Hz (8000 to 768000 Hz are rendered): {file}" },
        { "render: sample rate 768001", Through::render, wav ({ monoFormatWith (1, 1, 768001, 16), monoAudio }),
          "unsupported sample rate 768001 Hz (8000 to 768000 Hz are rendered): {file}" },
        { "render: sample rate 0xFFFFFFFF", Through::render, wav ({ monoFormatWith (1, 1, 0xffffffff, 16), monoAudio }),
          "unsupported sample rate 4294967295 Hz (8000 to 768000 Hz are rendered): {file}" },
        { "render: a byte rate of 0x80000000", Through::renderTheAudio,
          wav ({ monoFormatWith (1, 1, 48000, 16, {}, 0x80000000), monoAudio }) },
        { "render: a byte rate of 0", Through::renderTheAudio, wav ({ monoFormatWith (1, 1, 48000, 16, {}, 0), monoAudio }) },
        { "render: audio ending 1 byte into a frame", Through::renderTheAudio,
          wav ({ monoFormat, { "data", monoAudio.content + "x" } }),
          "the input's audio ends 1 byte into a frame; only its whole frames are rendered" },

        // Samples that are not numbers rendered as the engine's fault guard left them: silence.
        { "render: a NaN in the right channel", Through::render, floatStereoWith (1000, 1, std::nanf ("")),
          "the input holds a sample that is not a finite number (NaN) in channel 2 at frame 1000 (0.021 s): {file}" },
        { "render: an infinity in the first frame", Through::render,
          floatStereoWith (0, 0, std::numeric_limits<float>::infinity()),
          "the input holds a sample that is not a finite number (+Inf) in channel 1 at frame 0 (0.000 s): {file}" },
        { "render: a negative infinity in the last frame", Through::render,
          floatStereoWith (4799, 1, -std::numeric_limits<float>::infinity()),
          "the input holds a sample that is not a finite number (-Inf) in channel 2 at frame 4799 (0.100 s): {file}" },
        { "render: nothing but NaN", Through::render, floatStereoWith ({}, 0, std::nanf ("")),
          "the input holds a sample that is not a finite number (NaN) in channel 1 at frame 0 (0.000 s): {file}" },

        // Opening a FIFO for reading waited for a writer that never came.
        { "render: a FIFO", Through::render, fifo(), "the input is not a regular file: {file}" },

        // The framework's WAV reader parsed every metadata chunk: XML in one hung it, overflowed
        // its stack or read past its end. It sees the format and the audio alone now.
        { "render: iXML with a processing instruction before text, before the audio", Through::renderTheAudio,
          wav ({ monoFormat, { "iXML", "<a><?p?>x</a>" }, monoAudio }) },
        { "render: axml with a processing instruction before text, after the audio", Through::renderTheAudio,
          wav ({ monoFormat, monoAudio, { "axml", "<a><?p?>x</a>" } }) },
        { "render: iXML nested 50,000 deep", Through::renderTheAudio,
          wav ({ monoFormat, { "iXML", juce::String::repeatedString ("<a>", 50000).toStdString() }, monoAudio }) },
        { "render: iXML ending inside a character reference", Through::renderTheAudio,
          wav ({ monoFormat, monoAudio, { "iXML", "<a>&#x" } }) },
        { "render: iXML ending with a UTF-8 lead byte in an attribute", Through::renderTheAudio,
          wav ({ monoFormat, { "iXML", "<a b=\"\xf7" }, monoAudio }) },

        // A chunk running past the end of the file: the reader hung in an "adtl" list, and read
        // the audio missing at the end as silence.
        { "render: an adtl list running past the end of the file", Through::render,
          wav ({ monoFormat, monoAudio, { "LIST", std::string ("adtllabl\x08\0\0\0\x01\0\0\0cue1", 20), 100000 } }),
          "the input is damaged: its \"LIST\" chunk at byte 9644 declares 100000 bytes, the file holds 20: {file}" },
        { "render: cut 40 bytes short", Through::render, cut (wav ({ monoFormat, monoAudio }), 40),
          "the input is cut short: its \"data\" chunk declares 9600 bytes, the file holds 9560: {file}" },
        { "render: 12,000 of 19,200 audio bytes missing behind a LIST chunk", Through::render,
          wav ({ rendertest::formatChunk (1, 2, 16),
                 { "LIST", "INFOICMT" + std::string ("\xe0\x2e\0\0", 4) + std::string (12000, 'c') },
                 { "data", rendertest::rampData (7200).content, 19200 } }),
          "the input is cut short: its \"data\" chunk declares 19200 bytes, the file holds 7200: {file}" },
        { "render: a RIFF size 1000 bytes larger than the file", Through::render,
          wav ({ monoFormat, monoAudio }, 9636 + 1000),
          "the input is cut short: its \"RIFF\" chunk declares 10636 bytes, the file holds 9636: {file}" },
        { "render: audio running past the end of the RIFF chunk", Through::render,
          wav ({ monoFormat, monoAudio }, 9636 - 4800),
          "the input is cut short: its \"data\" chunk declares 9600 bytes, the RIFF chunk holds 4800: {file}" },

        // Which format or which audio would be a guess.
        { "render: two fmt chunks", Through::render, wav ({ monoFormat, rendertest::formatChunk (1, 2, 16), monoAudio }),
          "the input has two \"fmt \" chunks (at bytes 12 and 36): {file}" },
        { "render: two data chunks", Through::render, wav ({ monoFormat, monoAudio, monoAudio }),
          "the input has two \"data\" chunks (at bytes 36 and 9644): {file}" },
        { "render: a fmt chunk too short for a format", Through::render,
          wav ({ { "fmt ", monoFormat.content.substr (0, 14) }, monoAudio }),
          "the input's \"fmt \" chunk holds 14 bytes, too few to describe its audio: {file}" },
        { "render: no fmt chunk", Through::render, wav ({ monoAudio }),
          "the input has no \"fmt \" chunk to describe its audio: {file}" },

        // RF64 keeps its sizes in a "ds64" chunk, which must come first and hold them.
        { "render: RF64 without a ds64 chunk", Through::render, asRf64 ({ monoFormat, monoAudio }),
          "the input is RF64, but its first chunk is \"fmt \", not the \"ds64\" chunk that holds its sizes: {file}" },
        { "render: RF64 ending before its ds64 chunk", Through::render, bytes (std::string ("RF64\xff\xff\xff\xffWAVEds64", 16)),
          "the input is RF64, but ends before the \"ds64\" chunk that holds its sizes: {file}" },
        { "render: RF64 with a ds64 chunk of 16 bytes", Through::render,
          asRf64 ({ { "ds64", std::string (16, '\0') }, monoFormat, monoAudio }),
          "the input's \"ds64\" chunk holds 16 bytes, too few for the 28 bytes of RF64's sizes: {file}" },
        { "render: RF64 ending inside its ds64 chunk", Through::render, asRf64 ({ { "ds64", std::string (10, '\0'), 28 } }),
          "the input is damaged: its \"ds64\" chunk at byte 12 declares 28 bytes, the file holds 10: {file}" },
        { "render: no data chunk", Through::render, wav ({ monoFormat, { "LIST", "INFO" } }),
          "the input holds no usable audio: {file}" },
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
        restore();
    }

    // Both back to the state with every value off its default.
    void restore()
    {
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
    const auto blob = plugintest::wrappedAsState (text.getData(), text.getSize());
    const auto plain = plugintest::wrappedAsState (row.loadsAs.data(), row.loadsAs.size());
    const bool loads = ! row.loadsAs.empty();

    // Text within the size limit that must not load is refused by the guard itself.
    if (! loads && blob.getSize() <= (size_t) StateDocument::maximumSizeInBytes)
    {
        EXPECT_FALSE (guardedxml::isReadable (static_cast<const char*> (text.getData()), text.getSize(), 64)) << row.name;
    }

    // Ignored: nothing changes. Loaded: as the plain document, which changes something.
    auto expected = targets.nonDefault;

    if (loads)
    {
        KorvaneProcessor reference;
        reference.setStateInformation (plain.getData(), (int) plain.getSize());
        expected = stateOf (reference);
        ASSERT_FALSE (expected == targets.nonDefault) << row.name << ": the plain document changes nothing";
    }

    {
        const testsupport::Watchdog watchdog (juce::String (row.name) + " (processor)", hangTimeoutMs);
        targets.processor.setStateInformation (blob.getData(), (int) blob.getSize());
    }
    EXPECT_TRUE (stateOf (targets.processor) == expected)
        << row.name << (loads ? ": the processor did not load it as the plain document" : ": the processor changed");

    ASSERT_NE (targets.bundle, nullptr);
    const auto before = stateOf (*targets.bundle);
    const auto forHost = hosttest::wrapComponentState (blob);
    {
        const testsupport::Watchdog watchdog (juce::String (row.name) + " (bundle)", hangTimeoutMs);
        targets.bundle->setStateInformation (forHost.getData(), (int) forHost.getSize());
    }
    const auto after = stateOf (*targets.bundle);

    if (loads)
    {
        const auto plainForHost = hosttest::wrapComponentState (plain);
        targets.bundle->setStateInformation (plainForHost.getData(), (int) plainForHost.getSize());
        EXPECT_TRUE (after == stateOf (*targets.bundle)) << row.name << ": the bundle did not load it as the plain document";
        targets.restore();
    }
    else
    {
        EXPECT_TRUE (after == before) << row.name << ": the bundle changed";
    }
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

// The output of a render of `input` into `outputFolder`, which must end well and leave nothing
// but its output there; empty when it did not.
juce::MemoryBlock renderedOutput (const Row& row, const juce::File& input, const juce::File& outputFolder,
                                  juce::String* err = nullptr)
{
    const auto output = outputFolder.getChildFile ("out.wav");
    const auto result = rendertest::runTool ({ "--plugin", hosttest::bundle().getFullPathName(), "--in",
                                               input.getFullPathName(), "--out", output.getFullPathName() });

    if (err != nullptr)
        *err = result.err;

    EXPECT_EQ (result.exitCode, 0) << row.name << " (-1: killed after a minute): " << result.err;
    const auto entries = rendertest::snapshot (outputFolder);
    EXPECT_EQ (entries.size(), 1u) << row.name << ": something left beside the output";
    const auto found = entries.find ("out.wav");
    return found != entries.end() ? found->second : juce::MemoryBlock();
}

void checkRenderTheAudio (const Row& row, const juce::File& input, const juce::File& outputFolder,
                          const juce::MemoryBlock& withoutMetadata)
{
    juce::String err;
    const auto rendered = renderedOutput (row, input, outputFolder, &err);
    EXPECT_EQ (err.trimEnd(), row.line.isEmpty() ? juce::String() : "calderine-render: " + row.line) << row.name;
    EXPECT_GT (rendered.getSize(), 9600u) << row.name;
    EXPECT_TRUE (rendered == withoutMetadata) << row.name << ": renders otherwise than the file without its metadata";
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

    // What the WAV rows' format and audio render without anything else in the file.
    juce::MemoryBlock withoutMetadata;
    {
        testsupport::TemporaryConfigFolder config;
        const auto input = config.root().getChildFile ("input");
        const auto outputFolder = config.root().getChildFile ("output");
        ASSERT_TRUE (outputFolder.createDirectory());
        const Row plain { "render: the rows' format and audio alone", Through::renderTheAudio,
                          wav ({ monoFormat, monoAudio }) };
        ASSERT_TRUE (plain.make (input));
        withoutMetadata = renderedOutput (plain, input, outputFolder);
        ASSERT_GT (withoutMetadata.getSize(), 9600u);

        // ... which is what the plug-in makes of those 16-bit samples in this process.
        juce::AudioBuffer<float> samples (1, 4800);
        for (int i = 0; i < 4800; ++i)
            samples.setSample (0, i, (juce::int16) juce::ByteOrder::littleEndianShort (monoAudio.content.data() + 2 * i) / 32768.0f);
        EXPECT_LE (rendertest::largestDifference (rendertest::readSamples (outputFolder.getChildFile ("out.wav")),
                                                  rendertest::renderInProcess (samples, 48000.0)),
                   rendertest::renderTolerance);
    }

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
            case Through::renderTheAudio:
                checkRenderTheAudio (row, input, outputFolder, withoutMetadata);
                break;
            case Through::renderAsANewUser:
                checkRenderAsANewUser (row, outputFolder);
                break;
        }
    }
}
