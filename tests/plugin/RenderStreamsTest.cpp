// calderine-render in a shell's pipeline: a WAV read from standard input as it arrives, the
// length marks of streaming writers, a result written into a pipe for another program to read,
// file names and option values that are not UTF-8, and the levels the report prints.

#include "harness/TemporaryConfigFolder.h"
#include "tests/plugin/CalderineHost.h"
#include "tests/plugin/RenderToolRun.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fcntl.h>
#include <iostream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
using Bytes = juce::MemoryBlock;

// The rows' audio: 4800 frames of 16-bit stereo, 19200 bytes behind a 44-byte header.
constexpr int frames = 4800;
constexpr size_t headerBytes = 44;

Bytes plainWav (const std::vector<rendertest::Chunk>& before = {}, int bits = 16)
{
    auto chunks = before;
    chunks.insert (chunks.begin(), rendertest::formatChunk (1, 2, bits));
    chunks.push_back (rendertest::sineData (2, bits, false, frames));
    return rendertest::riffWav (chunks);
}

// `file` with its RIFF size and its data chunk's size (the last 4 bytes before `dataStart`)
// replaced.
Bytes withSizes (Bytes file, juce::uint32 riffSize, juce::uint32 dataSize, size_t dataStart = headerBytes)
{
    const auto put = [&file] (size_t at, juce::uint32 value) {
        const auto little = juce::ByteOrder::swapIfBigEndian (value);
        file.copyFrom (&little, (int) at, 4);
    };
    put (4, riffSize);
    put (dataStart - 4, dataSize);
    return file;
}

Bytes followedBy (Bytes file, const std::string& bytes)
{
    file.append (bytes.data(), bytes.size());
    return file;
}

Bytes cut (Bytes file, size_t count)
{
    file.setSize (file.getSize() - count);
    return file;
}

std::vector<std::string> toolArgs (std::initializer_list<std::string> args)
{
    std::vector<std::string> all { CALDERINE_RENDER_TOOL, "--plugin", hosttest::bundle().getFullPathName().toStdString() };
    all.insert (all.end(), args);
    return all;
}

// Writes `bytes` into `descriptor` in pieces of `piece` bytes, each a write of its own.
std::function<void (int)> inPieces (const Bytes& bytes, size_t piece)
{
    return [&bytes, piece] (int descriptor) {
        const auto* data = static_cast<const char*> (bytes.getData());

        for (size_t at = 0; at < bytes.getSize();)
        {
            const auto written = ::write (descriptor, data + at, std::min (piece, bytes.getSize() - at));

            if (written <= 0)
                return; // the tool stopped reading: its refusal is what the row checks

            at += (size_t) written;
        }
    };
}

juce::String markNote (juce::uint32 mark)
{
    return "calderine-render: the input's \"data\" chunk declares " + juce::String ((juce::int64) mark)
           + " bytes, a streaming writer's mark for a length it did not know; its audio was read to the end";
}

const juce::String rf64MarkNote = "calderine-render: the input's \"ds64\" chunk declares 0 bytes of audio, a streaming "
                                  "writer's mark for a length it did not know; its audio was read to the end";

// How a row's input reaches the tool.
enum class Via
{
    pipe,        // --in -, written into a pipe in pieces of `piece` bytes
    file,        // --in FILE
    redirection, // --in - < FILE, its first `piece` bytes read off by another program before the tool starts
    folder,      // --in - < FOLDER
};

// The tool's arguments run with standard input redirected from `source`, `skipped` bytes of it
// read off first as a script's `head -c` would.
std::vector<std::string> redirectedFrom (const juce::File& source, size_t skipped, const std::vector<std::string>& args)
{
    std::vector<std::string> all { "sh", "-c",
                                   "exec < \"$1\" || exit 126; if [ \"$2\" -gt 0 ]; then dd bs=\"$2\" count=1 of=/dev/null "
                                   "status=none || exit 126; fi; shift 2; exec \"$@\"",
                                   "sh", source.getFullPathName().toStdString(), std::to_string (skipped) };
    all.insert (all.end(), args.begin(), args.end());
    return all;
}
} // namespace

// A WAV fed through standard input, in pieces of any size, renders exactly what the same WAV
// renders as a file; where its length is known, byte for byte. The marks of ffmpeg and sox
// (in a stream or a file, RIFF or ffmpeg's RF64) are read to the end with a note; a length that
// is not a mark and that the input does not hold is still cut short; what a stream cannot give (a
// format after the audio) is refused with one line. A file redirected into standard input is read
// as that file, from where a script left standard input; a folder there is refused.
TEST (RenderStreams, AStreamRendersWhatTheSameWavRendersAsAFile)
{
    testsupport::TemporaryConfigFolder folder;
    const auto in = folder.root().getChildFile ("in.wav");
    const auto out = folder.root().getChildFile ("out.wav");
    const auto reference = folder.root().getChildFile ("reference.wav");
    const auto plain = plainWav();

    // What a plain WAV renders as a file: the result's bytes and its samples.
    const auto renderedFromFile = [&] (const Bytes& wav) {
        Bytes bytes;
        EXPECT_TRUE (in.replaceWithData (wav.getData(), wav.getSize()));
        const auto result = testsupport::runProgram (
            toolArgs ({ "--in", in.getFullPathName().toStdString(), "--out", reference.getFullPathName().toStdString() }), 60000);
        EXPECT_EQ (result.exitCode, 0) << result.err;
        EXPECT_TRUE (reference.loadFileAsData (bytes));
        return std::pair (bytes, rendertest::readSamples (reference));
    };
    const auto [expected, expectedSamples] = renderedFromFile (plain);
    ASSERT_EQ (expectedSamples.getNumSamples(), frames);
    const auto plain24 = plainWav ({}, 24);

    constexpr juce::uint32 ffmpeg = 0xffffffff, sox = 0x7ffff000;
    const auto audioBytes = (juce::uint32) (plain.getSize() - headerBytes);
    const auto withList = plainWav ({ { "LIST", "INFOISFT\x05\0\0\0sox!" } });
    const auto listHeader = withList.getSize() - audioBytes;
    const auto audioFirst = rendertest::riffWav ({ rendertest::sineData (2, 16, false, frames), rendertest::formatChunk (1, 2, 16) });

    // What ffmpeg's "-rf64 always" writes into a pipe: its sizes left at zero in the "ds64" chunk,
    // and its own name in a LIST chunk before the audio.
    const auto rf64Stream = rendertest::rf64Wav ({}, { rendertest::formatChunk (1, 2, 16),
                                                       { "LIST", std::string ("INFOISFT\x0e\0\0\0Lavf59.27.100\0", 26) },
                                                       rendertest::sineData (2, 16, false, frames) });
    const auto rf64 = rendertest::rf64Wav ({ (juce::int64) plain.getSize() - 8 + 36, audioBytes, frames },
                                           { rendertest::formatChunk (1, 2, 16), rendertest::sineData (2, 16, false, frames) });
    const auto prefixed = [] (const std::string& bytes, const Bytes& file) {
        Bytes all (bytes.data(), bytes.size());
        all.append (file.getData(), file.getSize());
        return all;
    };

    struct Row
    {
        const char* name;
        Bytes input;
        Via via;
        size_t piece;   // the size of the writes into the pipe; the bytes read off a redirected file
        juce::String err; // the whole of standard error ("{in}": the input's name); a refusal when the exit is 1
        int exitCode = 0;
        Bytes same = {};  // the plain WAV it renders as (the 16-bit one, unless given)
    };

    const Row rows[] {
        { "a plain WAV, a byte at a time", plain, Via::pipe, 1, {} },
        { "a plain WAV, in pieces of 4095 bytes", plain, Via::pipe, 4095, {} },
        { "a plain WAV, in pieces of 65543 bytes", plain, Via::pipe, 65543, {} },
        { "a chunk before the audio, skipped as it comes", withList, Via::pipe, 777, {} },
        { "ffmpeg's mark", withSizes (plain, ffmpeg, ffmpeg), Via::pipe, 4095, markNote (ffmpeg) },
        { "sox's mark", withSizes (plain, (juce::uint32) (headerBytes - 8 + sox), sox), Via::pipe, 4095, markNote (sox) },
        { "sox's mark after a chunk", withSizes (withList, (juce::uint32) (listHeader - 8 + sox), sox, listHeader), Via::pipe, 4096,
          markNote (sox) },
        { "sox's mark for 24-bit stereo, a whole number of its 6-byte frames",
          withSizes (plain24, (juce::uint32) (headerBytes - 8 + 0x7fffeffc), 0x7fffeffc), Via::pipe, 4095, markNote (0x7fffeffc), 0,
          plain24 },
        { "a mark, the stream ending 3 bytes into a frame", followedBy (withSizes (plain, ffmpeg, ffmpeg), "abc"), Via::pipe, 1000,
          markNote (ffmpeg) + "\ncalderine-render: the input's audio ends 3 bytes into a frame; only its whole frames are rendered" },
        { "ffmpeg's mark in a file", withSizes (plain, ffmpeg, ffmpeg), Via::file, 0, markNote (ffmpeg) },
        { "sox's mark in a file", withSizes (plain, (juce::uint32) (headerBytes - 8 + sox), sox), Via::file, 0, markNote (sox) },
        { "the format after the audio", audioFirst, Via::pipe, 4095,
          "calderine-render: the input's audio comes before its \"fmt \" chunk, and a stream cannot go back to it: {in}", 1 },
        { "a stream that ends before the length it declares", cut (plain, 400), Via::pipe, 4095,
          "calderine-render: the input is cut short: its \"data\" chunk declares 19200 bytes, the stream holds 18800: {in}", 1 },
        { "a mark with a RIFF size that is not the writer's, in a stream", withSizes (plain, 1000, sox), Via::pipe, 4095,
          "calderine-render: the input is cut short: its \"data\" chunk declares 2147479552 bytes, the stream holds 19200: {in}", 1 },
        { "a mark with a RIFF size that is not the writer's, in a file", withSizes (plain, audioBytes + 36, sox), Via::file, 0,
          "calderine-render: the input is cut short: its \"data\" chunk declares 2147479552 bytes, the file holds 19200: {in}", 1 },
        { "ffmpeg's RF64 mark", rf64Stream, Via::pipe, 4095, rf64MarkNote },
        { "ffmpeg's RF64 mark in a file", rf64Stream, Via::file, 0, rf64MarkNote },
        { "RF64 with its sizes in the ds64 chunk", rf64, Via::pipe, 4095, {} },
        { "an RF64 stream ending inside its ds64 chunk", cut (rf64, rf64.getSize() - 30), Via::pipe, 4095,
          "calderine-render: the input is damaged: its \"ds64\" chunk at byte 12 declares 28 bytes, the stream holds 10: {in}", 1 },

        // A file on standard input is read as the file, from where a script left standard input.
        { "a file on standard input, 10 bytes into it", prefixed ("0123456789", plain), Via::redirection, 10, {} },
        { "a file on standard input, 10 bytes into it, sox's mark",
          prefixed ("0123456789", withSizes (plain, (juce::uint32) (headerBytes - 8 + sox), sox)), Via::redirection, 10,
          markNote (sox) },
        { "a file on standard input, 7 bytes into it, the format after the audio", prefixed ("#!wav\n\n", audioFirst),
          Via::redirection, 7, {} },
        { "a folder on standard input", {}, Via::folder, 0, "calderine-render: cannot read standard input: it is a folder", 1 },
    };

    for (const auto& row : rows)
    {
        out.deleteFile();
        ASSERT_TRUE (in.replaceWithData (row.input.getData(), row.input.getSize()));
        const auto inName = row.via == Via::file ? in.getFullPathName() : juce::String ("standard input");
        const auto args = toolArgs ({ "--in", row.via == Via::file ? inName.toStdString() : "-", "--out",
                                      out.getFullPathName().toStdString() });
        const auto redirected = redirectedFrom (row.via == Via::folder ? folder.root() : in, row.piece, args);
        const auto result = row.via == Via::pipe   ? testsupport::runProgram (args, 60000, false, inPieces (row.input, row.piece))
                            : row.via == Via::file ? testsupport::runProgram (args, 60000)
                                                   : testsupport::runProgram (redirected, 60000);

        EXPECT_EQ (result.exitCode, row.exitCode) << row.name << ": " << result.err;
        EXPECT_EQ (result.err.trimEnd(), row.err.replace ("{in}", inName)) << row.name;

        if (row.exitCode != 0)
        {
            EXPECT_FALSE (out.exists()) << row.name << ": a refused input left an output";
            continue;
        }

        const auto [same, sameSamples] = row.same.isEmpty() ? std::pair (expected, expectedSamples) : renderedFromFile (row.same);
        EXPECT_EQ (rendertest::largestDifference (rendertest::readSamples (out), sameSamples), 0.0f)
            << row.name << ": renders otherwise than the file";
        EXPECT_TRUE (result.out.contains ("input:      " + inName + ", 2 ch, 48000 Hz, 0.10 s"))
            << row.name << ":\n" << result.out;

        // Known from the start, the length makes the very same file.
        if (row.err.isEmpty())
        {
            Bytes written;
            EXPECT_TRUE (out.loadFileAsData (written) && written == same) << row.name << ": not the same file";
        }
    }
}

// Standard output redirected into a file (`> f`, even after other output there) is a file the
// tool can go back in: a result of unknown length gets its sizes written last, into the header
// where the tool's output began, and what came before is kept. Appended to (`>> f`), where every
// write lands at the end, it is written in order with the mark of a length not known, and what
// the file held is left as it was.
TEST (RenderStreams, StandardOutputIntoAFileGetsItsSizesWhereTheToolsOutputBegan)
{
    testsupport::TemporaryConfigFolder folder;
    const auto in = folder.root().getChildFile ("in.wav");
    const auto reference = folder.root().getChildFile ("reference.wav");
    const auto into = folder.root().getChildFile ("into.wav");
    const auto plain = plainWav();
    const auto marked = withSizes (plain, 0xffffffff, 0xffffffff);
    constexpr size_t audioBytes = (size_t) frames * 8; // 32-bit float stereo

    // The audio of the same WAV rendered into a file.
    ASSERT_TRUE (in.replaceWithData (plain.getData(), plain.getSize()));
    auto result = testsupport::runProgram (
        toolArgs ({ "--in", in.getFullPathName().toStdString(), "--out", reference.getFullPathName().toStdString() }), 60000);
    ASSERT_EQ (result.exitCode, 0) << result.err;
    Bytes referenceBytes;
    ASSERT_TRUE (reference.loadFileAsData (referenceBytes) && referenceBytes.getSize() > audioBytes);
    const auto audioOf = [audioBytes] (const Bytes& wav) {
        return Bytes (static_cast<const char*> (wav.getData()) + wav.getSize() - audioBytes, audioBytes);
    };

    const auto afterOutput = "f=$1; shift; { printf x; exec \"$@\"; } > \"$f\"";

    struct Row
    {
        const char* name;
        Bytes input;
        std::string prior;   // what the file holds before the run
        const char* shell;   // how the tool's standard output is put into the file ("$f")
        std::string kept;    // what must still begin the file
        size_t header;       // 68 bytes, or 104 with the room kept for RF64's sizes
        bool lengthMark;     // all bits set in both sizes, instead of the file's
    };

    const Row rows[] {
        { "a length not known, into a file after other output", marked, "", afterOutput, "x", 104, false },
        { "a length not known, appended to a file", marked, "earlier output\n", "f=$1; shift; exec \"$@\" >> \"$f\"",
          "earlier output\n", 68, true },
        { "a length known, into a file after other output", plain, "", afterOutput, "x", 68, false },
    };

    for (const auto& row : rows)
    {
        ASSERT_TRUE (into.replaceWithData (row.prior.data(), row.prior.size()));
        std::vector<std::string> args { "sh", "-c", row.shell, "sh", into.getFullPathName().toStdString() };
        const auto tool = toolArgs ({ "--in", "-", "--out", "-" });
        args.insert (args.end(), tool.begin(), tool.end());
        result = testsupport::runProgram (args, 60000, false, inPieces (row.input, 4095));
        EXPECT_EQ (result.exitCode, 0) << row.name << ": " << result.err;

        Bytes file;
        EXPECT_TRUE (into.loadFileAsData (file)) << row.name;
        EXPECT_EQ (file.getSize(), row.kept.size() + row.header + audioBytes) << row.name << ": the file's length";

        if (file.getSize() != row.kept.size() + row.header + audioBytes)
            continue;

        EXPECT_EQ (std::string (static_cast<const char*> (file.getData()), row.kept.size()), row.kept)
            << row.name << ": what came before the tool's output changed";

        const Bytes written (static_cast<const char*> (file.getData()) + row.kept.size(), file.getSize() - row.kept.size());
        const auto sizeAt = [&written] (size_t at) { return juce::ByteOrder::littleEndianInt (static_cast<const char*> (written.getData()) + at); };
        EXPECT_EQ (written.toString().substring (0, 4), juce::String ("RIFF")) << row.name;
        EXPECT_EQ (sizeAt (4), row.lengthMark ? 0xffffffffu : (juce::uint32) (written.getSize() - 8)) << row.name << ": the RIFF size";
        EXPECT_EQ (sizeAt (row.header - 4), row.lengthMark ? 0xffffffffu : (juce::uint32) audioBytes) << row.name << ": the data size";
        EXPECT_TRUE (audioOf (written) == audioOf (referenceBytes)) << row.name << ": not the audio the file renders";
    }
}

// A result whose length is not known when it starts goes into a pipe with the mark of a length
// not known, and another program reads it to the end; a file gets its sizes written last.
TEST (RenderStreams, AResultOfUnknownLengthIsReadToItsEndByAnotherProgram)
{
    if (std::system ("command -v sox > /dev/null 2>&1") != 0)
    {
        std::cout << "[ SKIPPED  ] sox is not installed: nothing independent to read the result with\n";
        return;
    }

    testsupport::TemporaryConfigFolder folder;
    const auto piped = folder.root().getChildFile ("piped.wav");
    const auto file = folder.root().getChildFile ("file.wav");
    const auto fromSox = folder.root().getChildFile ("from-sox.wav");
    const auto input = withSizes (plainWav(), 0xffffffff, 0xffffffff);
    const auto tool = toolArgs ({ "--in", "-", "--out", "-" });

    std::vector<std::string> intoPipe { "sh", "-c", "out=$1; shift; \"$@\" | cat > \"$out\"", "sh", piped.getFullPathName().toStdString() };
    intoPipe.insert (intoPipe.end(), tool.begin(), tool.end());
    auto result = testsupport::runProgram (intoPipe, 60000, false, inPieces (input, 4095));
    ASSERT_EQ (result.exitCode, 0) << result.err;

    result = testsupport::runProgram (toolArgs ({ "--in", "-", "--out", file.getFullPathName().toStdString() }), 60000, false,
                                      inPieces (input, 4095));
    ASSERT_EQ (result.exitCode, 0) << result.err;

    Bytes pipedBytes;
    ASSERT_TRUE (piped.loadFileAsData (pipedBytes));
    const auto sizeAt = [&pipedBytes] (size_t at) { return juce::ByteOrder::littleEndianInt (static_cast<const char*> (pipedBytes.getData()) + at); };
    EXPECT_EQ (sizeAt (4), 0xffffffffu) << "the RIFF size of a stream";
    EXPECT_EQ (sizeAt (pipedBytes.getSize() - (size_t) frames * 8 - 4), 0xffffffffu) << "the data size of a stream";

    // sox reads the whole stream (and says that it ended where its header could not tell).
    const auto command = "sox -V1 -t wav '" + piped.getFullPathName() + "' -e floating-point -b 32 '" + fromSox.getFullPathName() + "'";
    ASSERT_EQ (std::system (command.toRawUTF8()), 0);

    const auto fromFile = rendertest::readSamples (file);
    ASSERT_EQ (fromFile.getNumSamples(), frames) << "the sizes written last";
    // sox carries samples as 32-bit integers inside: a float comes back within a step of them.
    EXPECT_LE (rendertest::largestDifference (rendertest::readSamples (fromSox), fromFile), rendertest::renderTolerance);
}

// File names are the system's bytes: a name that is not UTF-8 (a Windows-1252 euro sign) is read
// and written under exactly that name, and shown with the byte escaped. Text that is not UTF-8
// where text is wanted is refused with one line, before the framework could convert it.
TEST (RenderStreams, NamesAndValuesThatAreNotUtf8)
{
    testsupport::TemporaryConfigFolder folder;
    const auto root = folder.root().getFullPathName().toStdString();
    const auto input = root + "/Jingle 5\x80 - final mix for the radio spot.wav";
    const auto output = root + "/out \x80\xff.wav";
    const auto shownRoot = folder.root().getFullPathName();

    // Removed here: the framework's own listing of a folder converts such names unchecked.
    struct Remove
    {
        std::vector<std::string> names;
        ~Remove()
        {
            for (const auto& name : names)
                ::remove (name.c_str());
        }
    } remove { { input, output } };
    {
        const auto wav = plainWav();
        const auto descriptor = ::open (input.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE (descriptor, 0);
        ASSERT_EQ (::write (descriptor, wav.getData(), wav.getSize()), (ssize_t) wav.getSize());
        ::close (descriptor);
    }

    auto result = testsupport::runProgram (toolArgs ({ "--in", input, "--out", output }), 60000);
    ASSERT_EQ (result.exitCode, 0) << result.err;
    EXPECT_TRUE (result.out.contains ("input:      " + shownRoot + "/Jingle 5\\x80 - final mix for the radio spot.wav, 2 ch"))
        << result.out;
    EXPECT_TRUE (result.out.contains ("output:     " + shownRoot + "/out \\x80\\xff.wav, peak")) << result.out;
    struct stat status {};
    EXPECT_EQ (::stat (output.c_str(), &status), 0) << "the output is not under the name given";
    EXPECT_EQ (status.st_size, (off_t) (4 + 8 + 40 + 8 + 8 + frames * 8));

    struct Row
    {
        const char* name;
        std::vector<std::string> args;
        juce::String line; // after "calderine-render: "
    };

    const Row rows[] {
        { "a missing input", toolArgs ({ "--in", root + "/nope\x80.wav", "--out", output }),
          "input file not found: " + shownRoot + "/nope\\x80.wav" },
        { "an option value", toolArgs ({ "--mix", "50\x80\x80\x80", "--out", output }), "the value of --mix is not valid UTF-8: 50\\x80\\x80\\x80" },
        { "an overlong NUL in a value", toolArgs ({ "--drive", "\xc0\x80" "1", "--out", output }),
          "the value of --drive is not valid UTF-8: \\xc0\\x801" },
        { "an option's name", toolArgs ({ "--dr\xffve", "1" }), "unknown parameter id \"dr\\xffve\" (known: drive, tilt, mix, output, bypass, quality)" },
        { "an argument", toolArgs ({ "\xe2\x82" }), "unexpected argument \"\\xe2\\x82\" (see --help)" },
        { "the plug-in's path", { CALDERINE_RENDER_TOOL, "--plugin", root + "/\x80.vst3" },
          "the plug-in's path is not valid UTF-8, and the framework loads bundles by text names: " + shownRoot + "/\\x80.vst3" },
        { "the home folder", { "env", "HOME=/home/j\xe9r\xf4me", CALDERINE_RENDER_TOOL, "--out", output },
          "the environment variable HOME is not valid UTF-8: /home/j\\xe9r\\xf4me" },
    };

    for (const auto& row : rows)
    {
        ::unlink (output.c_str());
        result = testsupport::runProgram (row.args, 60000);
        EXPECT_EQ (result.exitCode, 1) << row.name << ": " << result.err;
        EXPECT_EQ (result.err.trimEnd(), "calderine-render: " + row.line) << row.name;
        EXPECT_NE (::stat (output.c_str(), &status), 0) << row.name << ": an output was written";
    }

    // Relative names in a working directory whose name is not UTF-8 are made absolute as bytes:
    // the bundle there loads (its folder reached through a descriptor), and what is missing is
    // named with the folder's byte shown, never eaten.
    const auto here = root + "/take\x80two";
    const auto shownHere = shownRoot + "/take\\x80two";
    remove.names.insert (remove.names.begin(), { here + "/Calderine.vst3", here + "/in.wav", here + "/out.wav", here });
    ASSERT_EQ (::mkdir (here.c_str(), 0755), 0);
    ASSERT_EQ (::symlink (hosttest::bundle().getFullPathName().toRawUTF8(), (here + "/Calderine.vst3").c_str()), 0);
    ASSERT_EQ (::link (input.c_str(), (here + "/in.wav").c_str()), 0);
    const auto inHere = [&here] (std::vector<std::string> args) {
        args.insert (args.begin(), { "sh", "-c", "cd \"$1\" && shift && exec \"$@\"", "sh", here, CALDERINE_RENDER_TOOL });
        return args;
    };

    result = testsupport::runProgram (inHere ({ "--plugin", "Calderine.vst3", "--in", "in.wav", "--out", "out.wav" }), 60000);
    EXPECT_EQ (result.exitCode, 0) << result.err;
    EXPECT_TRUE (result.out.contains ("by Tarnwick (" + shownHere + "/Calderine.vst3)")) << result.out;
    EXPECT_EQ (::stat ((here + "/out.wav").c_str(), &status), 0) << "the output is not in the working directory";

    const Row relative[] {
        { "a missing bundle", inHere ({ "--plugin", "Nope.vst3" }), "plug-in bundle not found: " + shownHere + "/Nope.vst3" },
        { "a missing input", inHere ({ "--plugin", "Calderine.vst3", "--in", "nope.wav" }),
          "input file not found: " + shownHere + "/nope.wav" },
    };

    for (const auto& row : relative)
    {
        result = testsupport::runProgram (row.args, 60000);
        EXPECT_EQ (result.exitCode, 1) << row.name << ": " << result.err;
        EXPECT_EQ (result.err.trimEnd(), "calderine-render: " + row.line) << row.name;
    }
}

// The report's levels are those of every sample read and written: a loud stretch that lies in
// one part of a block is in them.
TEST (RenderStreams, TheReportedLevelsAreThoseOfEverySample)
{
    testsupport::TemporaryConfigFolder folder;
    const auto in = folder.root().getChildFile ("in.wav");
    const auto out = folder.root().getChildFile ("out.wav");

    // Quiet, but for a loud stretch across the middle of the seventh 512-frame block.
    juce::AudioBuffer<float> samples (2, frames);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < frames; ++i)
            samples.setSample (c, i, (i >= 3300 && i < 3500 ? 0.8f : 0.01f) * std::sin (0.05f * (float) i + (float) c));

    juce::MemoryOutputStream data;
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < 2; ++c)
            data.writeFloat (samples.getSample (c, i));
    const auto wav = rendertest::riffWav (
        { rendertest::formatChunk (3, 2, 32), { "data", std::string (static_cast<const char*> (data.getData()), data.getDataSize()) } });
    ASSERT_TRUE (in.replaceWithData (wav.getData(), wav.getSize()));

    const auto result = testsupport::runProgram (
        toolArgs ({ "--in", in.getFullPathName().toStdString(), "--out", out.getFullPathName().toStdString(), "--drive", "12" }), 60000);
    ASSERT_EQ (result.exitCode, 0) << result.err;

    const auto levels = [] (const juce::AudioBuffer<float>& audio) {
        float peak = 0.0f;
        double sum = 0.0;
        for (int c = 0; c < audio.getNumChannels(); ++c)
            for (int i = 0; i < audio.getNumSamples(); ++i)
                peak = std::max (peak, std::abs (audio.getSample (c, i))), sum += (double) audio.getSample (c, i) * audio.getSample (c, i);
        return std::pair<double, double> (20.0 * std::log10 (peak),
                                          10.0 * std::log10 (sum / (audio.getNumChannels() * audio.getNumSamples())));
    };

    // "peak -6.0 dBFS, RMS -14.2 dBFS" on the line that starts with `label`.
    const auto printed = [&result] (const juce::String& label) {
        const auto line = result.out.fromFirstOccurrenceOf ("\n" + label, false, false).upToFirstOccurrenceOf ("\n", false, false);
        const auto number = [&line] (const char* name) {
            return line.fromFirstOccurrenceOf (name, false, false).upToFirstOccurrenceOf (" dBFS", false, false).getDoubleValue();
        };
        return std::pair<double, double> (number ("peak "), number ("RMS "));
    };

    for (const auto& [label, audio] : { std::pair ("input:", samples), std::pair ("output:", rendertest::readSamples (out)) })
    {
        ASSERT_EQ (audio.getNumSamples(), frames) << label;
        const auto [peak, rms] = levels (audio);
        const auto [shownPeak, shownRms] = printed (label);
        EXPECT_NEAR (shownPeak, peak, 0.051) << label << "\n" << result.out;
        EXPECT_NEAR (shownRms, rms, 0.051) << label << "\n" << result.out;
    }
}
