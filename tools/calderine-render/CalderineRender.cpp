// calderine-render: a command-line host for Calderine.vst3. It loads the bundle through the
// framework's VST3 hosting as a DAW does, sets parameters in their own units, renders a WAV
// file (or a built-in demo of drums and bass) through it and reports what it did.

#include "harness/CommandLineText.h"
#include "tools/calderine-render/BundleCheck.h"
#include "tools/calderine-render/DemoSignal.h"
#include "tools/calderine-render/DescriptorInputStream.h"
#include "tools/calderine-render/Failure.h"
#include "tools/calderine-render/FloatWavWriter.h"
#include "tools/calderine-render/ParameterSettings.h"
#include "tools/calderine-render/PendingOutput.h"
#include "tools/calderine-render/PluginPath.h"
#include "tools/calderine-render/SignalLevels.h"
#include "tools/calderine-render/StopSignals.h"
#include "tools/calderine-render/WavInput.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_events/juce_events.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
using calderinerender::fail;

constexpr int blockSize = 512;
constexpr double demoSampleRate = 48000.0;
constexpr double demoSeconds = 6.0;

const char* const usage =
    "usage: calderine-render [--plugin PATH.vst3] [--in INPUT.wav] [--out OUTPUT.wav]\n"
    "                        [--drive dB] [--tilt dB/oct] [--mix %] [--output dB]\n"
    "                        [--quality great|good] [--bypass on|off]\n"
    "Without --in it renders a built-in demo of drums and bass. The plug-in defaults to\n"
    "~/.vst3/Calderine.vst3, the result to calderine-render.wav. --in - reads the WAV from\n"
    "standard input, --out - writes it to standard output (and the report to standard error).\n";

// Which of the standard descriptors were closed when the program started.
struct StandardStreams
{
    bool inputClosed = false;
    bool outputClosed = false;
};

// Opens /dev/null on each of descriptors 0 to 2 that is closed, before anything else opens a
// file: the framework's message socket, the input or the output would take the number and be
// taken for standard input, output or error.
StandardStreams openClosedStandardStreams()
{
    bool closed[3] {};

    for (int descriptor = 0; descriptor < 3; ++descriptor)
    {
        closed[descriptor] = ::fcntl (descriptor, F_GETFD) < 0 && errno == EBADF;

        if (closed[descriptor] && ::open ("/dev/null", descriptor == 0 ? O_RDONLY : O_WRONLY) != descriptor)
            std::_Exit (125); // no /dev/null: nothing can be said, nor safely done
    }

    return { closed[0], closed[1] };
}

// File names are the system's bytes, taken as given; everything else an option takes is text.
struct Options
{
    std::optional<std::string> plugin; // as given; the default bundle when none is
    std::optional<std::string> input; // as given: "-" for standard input
    std::string output = "calderine-render.wav"; // as given: "-", or a path whose trailing "/" counts
    std::vector<calderinerender::Setting> settings;
};

using commandline::readable;

Options parseArguments (const std::vector<std::string>& args)
{
    Options options;

    for (size_t i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];

        if (arg == "--help" || arg == "-h")
        {
            std::cout << usage;
            std::exit (0);
        }

        if (arg.rfind ("--", 0) != 0)
            fail ("unexpected argument \"" + readable (arg) + "\" (see --help)");

        if (i + 1 >= args.size())
            fail ("option " + readable (arg) + " needs a value");

        const auto key = arg.substr (2);
        const auto& value = args[++i];

        if ((key == "in" || key == "out" || key == "plugin") && value.empty())
            fail ("the name given to --" + juce::String (key) + " is empty");

        if (key == "in")
            options.input = value;
        else if (key == "out")
            options.output = value;
        else if (key == "plugin")
            options.plugin = value;
        else if (const auto id = commandline::asText (key); id && calderinerender::isParameterOption (*id))
        {
            const auto text = commandline::asText (value);

            if (! text)
                fail ("the value of --" + *id + " is not valid UTF-8: " + readable (value));

            options.settings.push_back (calderinerender::readSetting (*id, *text));
        }
        else
            fail ("unknown parameter id \"" + readable (key) + "\" (known: drive, tilt, mix, output, bypass, quality)");
    }

    return options;
}

// A path as the user gave it, made absolute for messages without changing what it names, each
// byte that is not UTF-8 shown as \xNN.
juce::String shownPath (const std::string& path)
{
    return readable (calderinerender::absolutePath (path));
}

// The bundle --plugin names, or ~/.vst3/Calderine.vst3.
calderinerender::PluginPath pluginPath (const Options& options)
{
    if (options.plugin)
        return calderinerender::resolvePluginPath (*options.plugin);

    calderinerender::PluginPath path;
    path.bundle = juce::File ("~/.vst3/Calderine.vst3");
    path.shown = path.bundle.getFullPathName();
    return path;
}

std::unique_ptr<juce::AudioPluginInstance> loadPlugin (const calderinerender::PluginPath& path, double sampleRate)
{
    const auto& bundle = path.bundle;

    if (! bundle.exists())
        fail ("plug-in bundle not found: " + path.shown);

    const juce::String doesNotLoad = "the plug-in bundle does not load: ";

    if (const auto fault = calderinerender::visibleBundleFault (bundle))
        fail (doesNotLoad + path.showing (*fault));

    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, bundle.getFullPathName());

    if (found.isEmpty())
        fail (doesNotLoad + path.showing (calderinerender::libraryFault (bundle).value_or (bundle.getFullPathName())));

    juce::String error;
    auto instance = format.createInstanceFromDescription (*found[0], sampleRate, blockSize, error);

    if (instance == nullptr)
        fail (doesNotLoad + path.shown + (error.isNotEmpty() ? " (" + error + ")" : ""));

    return instance;
}

int run (const std::vector<std::string>& args, const StandardStreams& standardStreams)
{
    const auto options = parseArguments (args);

    // Claimed first, so that an output that cannot be written stops the run before any work.
    const auto shownOutput = options.output == "-" ? juce::String ("standard output") : shownPath (options.output);
    calderinerender::PendingOutput result (options.output, shownOutput, standardStreams.outputClosed);

    // Standard output carries the result when it is the destination, and the report goes to
    // standard error instead.
    auto& report = result.isStandardOutput() ? std::cerr : std::cout;

    // The input: a WAV file or stream, read block by block as it is rendered, or the demo. The
    // length of a stream may be known only when it ends.
    std::unique_ptr<calderinerender::WavInput> input;
    juce::AudioBuffer<float> demo;
    juce::uint32 sampleRate = (juce::uint32) demoSampleRate;
    int channels = 2;
    std::optional<juce::int64> length;
    juce::String shownInput ("built-in demo");

    if (options.input)
    {
        const bool fromStandardInput = *options.input == "-";
        shownInput = fromStandardInput ? juce::String ("standard input") : shownPath (*options.input);
        auto source = fromStandardInput ? calderinerender::openStandardInput (standardStreams.inputClosed)
                                        : calderinerender::openRegularFile (*options.input, shownInput);
        const auto* opened = source.get();
        input = std::make_unique<calderinerender::WavInput> (std::move (source), shownInput,
                                                             [opened] { return opened->error(); });
        sampleRate = input->format().sampleRate;
        channels = input->format().channels;
        length = input->lengthInFrames();
    }
    else
    {
        demo = calderinerender::makeDemoSignal (demoSampleRate, demoSeconds);
        length = demo.getNumSamples();
    }

    // The header goes first: a destination that takes nothing (a full disk or device) stops the
    // run before the plug-in is loaded.
    auto& stream = result.stream();
    calderinerender::FloatWavWriter writer (stream, channels, sampleRate, length, stream.takesNewPositions());

    if (stream.getStatus().failed())
        result.failToWrite (stream.getStatus().getErrorMessage());

    const auto bundle = pluginPath (options);
    auto plugin = loadPlugin (bundle, sampleRate);

    const auto set = channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (set);
    layout.outputBuses.add (set);

    if (! plugin->setBusesLayout (layout))
        fail ("the plug-in refuses a " + juce::String (channels) + "-channel layout");

    // Said with the report, once the run has succeeded: a run that fails says one line only.
    std::ostringstream notes;
    const auto used = calderinerender::applySettings (*plugin, options.settings, notes);

    // The parameters reach the plug-in with the first block; preparing again afterwards lets
    // the render start at the chosen settings instead of gliding there.
    juce::AudioBuffer<float> block (channels, blockSize);
    juce::MidiBuffer midi;
    plugin->prepareToPlay (sampleRate, blockSize);
    block.clear();
    plugin->processBlock (block, midi);
    plugin->releaseResources();
    plugin->prepareToPlay (sampleRate, blockSize);

    const int latency = juce::jmax (0, plugin->getLatencySamples());

    std::ostringstream settingsReport;
    settingsReport << "plug-in:    " << plugin->getName() << " " << plugin->getPluginDescription().version << " by "
                   << plugin->getPluginDescription().manufacturerName << " (" << bundle.shown << ")\n"
                   << "latency:    " << latency << " samples (compensated)\n"
                   << calderinerender::describeParameters (*plugin, used);

    // Rendered block by block, read, processed and written in order, with the plug-in's latency
    // compensated: the input is followed by `latency` frames of silence, and the first `latency`
    // frames that come out are dropped. Nothing grows with the input's length. A stream's length
    // is learnt in the block where it ends, before that block is processed, so the blocks are
    // those of an input whose length was known from the start.
    calderinerender::SignalLevels inputLevels, outputLevels;
    const auto started = juce::Time::getMillisecondCounterHiRes();

    for (juce::int64 start = 0;; start += blockSize)
    {
        if (! length || start < *length)
        {
            juce::AudioBuffer<float> whole (block.getArrayOfWritePointers(), channels, blockSize);
            const int wanted = length ? (int) std::min<juce::int64> (blockSize, *length - start) : blockSize;
            whole.clear();

            int got = wanted;

            if (input != nullptr)
                got = input->read (whole, wanted);
            else
                for (int c = 0; c < channels; ++c)
                    whole.copyFrom (c, 0, demo, c, (int) start, wanted);

            if (got < wanted)
                length = start + got;

            inputLevels.add (whole, 0, got);
        }

        if (length && start >= *length + latency)
            break;

        const int n = length ? (int) std::min<juce::int64> (blockSize, *length + latency - start) : blockSize;
        juce::AudioBuffer<float> view (block.getArrayOfWritePointers(), channels, n);

        if (length && start >= *length)
            view.clear();

        midi.clear();
        plugin->processBlock (view, midi);

        // The frames of this block that are the output's, after the latency and up to its length.
        const auto first = (int) std::min<juce::int64> (n, std::max<juce::int64> (0, latency - start));
        const auto last = length ? (int) std::min<juce::int64> (n, *length + latency - start) : n;

        if (last > first)
        {
            outputLevels.add (view, first, last - first);

            if (! writer.write (view, first, last - first))
                result.failToWrite (stream.getStatus().getErrorMessage());
        }
    }

    if (! writer.finish())
        result.failToWrite (stream.getStatus().failed() ? stream.getStatus().getErrorMessage()
                                                        : juce::String ("only part of the audio could be written"));

    const auto seconds = (juce::Time::getMillisecondCounterHiRes() - started) / 1000.0;
    plugin->releaseResources();
    result.commit();

    if (input != nullptr)
        for (const auto& note : input->notes())
            notes << "calderine-render: " << note << "\n";

    const auto audioSeconds = (double) *length / sampleRate;
    std::cerr << notes.str() << std::flush;
    report << settingsReport.str() << "input:      " << shownInput << ", " << channels << " ch, " << sampleRate << " Hz, "
           << juce::String (audioSeconds, 2) << " s, " << inputLevels.describe() << "\n"
           << "output:     " << shownOutput << ", " << outputLevels.describe() << "\n"
           << "realtime:   " << juce::String (seconds > 0.0 ? audioSeconds / seconds : 0.0, 1) << "x ("
           << juce::String (seconds, 2) << " s to read, render and write " << juce::String (audioSeconds, 2) << " s)"
           << std::endl;
    return 0;
}
} // namespace

int main (int argc, char* argv[])
{
    const auto standardStreams = openClosedStandardStreams();

    // A reader of the output that goes away is a failed write with its reason, not a silent end;
    // so is a file size limit ("File too large"), which leaves an existing output untouched.
    std::signal (SIGPIPE, SIG_IGN);
    std::signal (SIGXFSZ, SIG_IGN);
    calderinerender::installStopSignalHandlers();

    const std::vector<std::string> args (argv + 1, argv + argc);

    try
    {
        if (const auto fault = commandline::environmentFault())
            fail (*fault);

        juce::ScopedJuceInitialiser_GUI juce;
        return run (args, standardStreams);
    }
    catch (const calderinerender::Failure& failure)
    {
        std::cerr << "calderine-render: " << failure.message << std::endl;
    }
    catch (const std::exception& e)
    {
        std::cerr << "calderine-render: " << e.what() << std::endl;
    }

    return 1;
}
