// calderine-render: a command-line host for Calderine.vst3. It loads the bundle through the
// framework's VST3 hosting as a DAW does, sets parameters in their own units, renders a WAV
// file (or a built-in demo of drums and bass) through it and reports what it did.

#include "tools/calderine-render/BundleCheck.h"
#include "tools/calderine-render/DemoSignal.h"
#include "tools/calderine-render/DescriptorInputStream.h"
#include "tools/calderine-render/Failure.h"
#include "tools/calderine-render/FloatWavWriter.h"
#include "tools/calderine-render/ParameterSettings.h"
#include "tools/calderine-render/PendingOutput.h"
#include "tools/calderine-render/SignalLevels.h"
#include "tools/calderine-render/WavInput.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_events/juce_events.h>

#include <csignal>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <sstream>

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
    "~/.vst3/Calderine.vst3, the result to calderine-render.wav; --out - writes it to standard\n"
    "output (and the report to standard error).\n";

struct Options
{
    juce::File plugin = juce::File ("~/.vst3/Calderine.vst3");
    std::optional<juce::String> input; // as given
    juce::String output = "calderine-render.wav"; // as given: "-", or a path whose trailing "/" counts
    std::vector<calderinerender::Setting> settings;
};

Options parseArguments (const juce::StringArray& args)
{
    Options options;

    for (int i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];

        if (arg == "--help" || arg == "-h")
        {
            std::cout << usage;
            std::exit (0);
        }

        if (! arg.startsWith ("--"))
            fail ("unexpected argument \"" + arg + "\" (see --help)");

        if (i + 1 >= args.size())
            fail ("option " + arg + " needs a value");

        const auto key = arg.substring (2);
        const auto value = args[++i];

        if (key == "plugin")
            options.plugin = juce::File::getCurrentWorkingDirectory().getChildFile (value);
        else if (key == "in")
            options.input = value;
        else if (key == "out")
            options.output = value;
        else if (calderinerender::isParameterOption (key))
            options.settings.push_back (calderinerender::readSetting (key, value));
        else
            fail ("unknown parameter id \"" + key + "\" (known: drive, tilt, mix, output, bypass, quality)");
    }

    return options;
}

// A path as the user gave it, made absolute for messages without changing what it names.
juce::String shownPath (const juce::String& path)
{
    return path.startsWithChar ('/') ? path : juce::File::getCurrentWorkingDirectory().getFullPathName() + "/" + path;
}

std::unique_ptr<juce::AudioPluginInstance> loadPlugin (const juce::File& bundle, double sampleRate)
{
    if (! bundle.exists())
        fail ("plug-in bundle not found: " + bundle.getFullPathName());

    const juce::String doesNotLoad = "the plug-in bundle does not load: ";

    if (const auto fault = calderinerender::visibleBundleFault (bundle))
        fail (doesNotLoad + *fault);

    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, bundle.getFullPathName());

    if (found.isEmpty())
        fail (doesNotLoad + calderinerender::libraryFault (bundle).value_or (bundle.getFullPathName()));

    juce::String error;
    auto instance = format.createInstanceFromDescription (*found[0], sampleRate, blockSize, error);

    if (instance == nullptr)
        fail (doesNotLoad + bundle.getFullPathName() + (error.isNotEmpty() ? " (" + error + ")" : ""));

    return instance;
}

int run (const juce::StringArray& args)
{
    const auto options = parseArguments (args);

    // Claimed first, so that an output that cannot be written stops the run before any work.
    const auto shownOutput = options.output == "-" ? juce::String ("standard output") : shownPath (options.output);
    calderinerender::PendingOutput result (options.output, shownOutput);

    // Standard output carries the result when it is the destination, and the report goes to
    // standard error instead.
    auto& report = result.isStandardOutput() ? std::cerr : std::cout;

    // The input: a WAV file, read block by block as it is rendered, or the demo.
    std::unique_ptr<calderinerender::WavInput> input;
    juce::AudioBuffer<float> demo;
    juce::uint32 sampleRate = (juce::uint32) demoSampleRate;
    int channels = 2;
    juce::int64 length = 0;

    if (options.input)
    {
        const auto shownInput = shownPath (*options.input);
        auto file = calderinerender::openRegularFile (*options.input, shownInput);
        const auto* opened = file.get();
        input = std::make_unique<calderinerender::WavInput> (std::move (file), shownInput,
                                                             [opened] { return opened->error(); });
        sampleRate = input->format().sampleRate;
        channels = input->format().channels;
        length = input->lengthInFrames();

        if (const auto ignored = input->ignoredBytes(); ignored > 0)
            std::cerr << "calderine-render: the input's audio ends " << ignored << " byte" << (ignored > 1 ? "s" : "")
                      << " into a frame; only its whole frames are rendered" << std::endl;
    }
    else
    {
        demo = calderinerender::makeDemoSignal (demoSampleRate, demoSeconds);
        length = demo.getNumSamples();
    }

    // The header goes first: a destination that takes nothing (a full disk or device) stops the
    // run before the plug-in is loaded.
    auto& stream = result.stream();
    calderinerender::FloatWavWriter writer (stream, channels, sampleRate, length);

    if (stream.getStatus().failed())
        result.failToWrite (stream.getStatus().getErrorMessage());

    auto plugin = loadPlugin (options.plugin, sampleRate);

    const auto set = channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (set);
    layout.outputBuses.add (set);

    if (! plugin->setBusesLayout (layout))
        fail ("the plug-in refuses a " + juce::String (channels) + "-channel layout");

    const auto used = calderinerender::applySettings (*plugin, options.settings, std::cerr);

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

    // The report is printed once the result is in place: a run that fails says one line only.
    std::ostringstream settingsReport;
    settingsReport << "plug-in:    " << plugin->getName() << " " << plugin->getPluginDescription().version << " by "
                   << plugin->getPluginDescription().manufacturerName << " (" << options.plugin.getFullPathName() << ")\n"
                   << "latency:    " << latency << " samples (compensated)\n"
                   << calderinerender::describeParameters (*plugin, used);

    // Rendered block by block, read, processed and written in order, with the plug-in's latency
    // compensated: the input is followed by `latency` frames of silence, and the first `latency`
    // frames that come out are dropped. Nothing grows with the input's length.
    calderinerender::SignalLevels inputLevels, outputLevels;
    const auto total = length + latency;
    const auto started = juce::Time::getMillisecondCounterHiRes();

    for (juce::int64 start = 0; start < total; start += blockSize)
    {
        const int n = (int) std::min<juce::int64> (blockSize, total - start);
        juce::AudioBuffer<float> view (block.getArrayOfWritePointers(), channels, n);
        view.clear();

        if (start < length)
        {
            const int wanted = (int) std::min<juce::int64> (n, length - start);

            if (input != nullptr)
                input->read (view, wanted);
            else
                for (int c = 0; c < channels; ++c)
                    view.copyFrom (c, 0, demo, c, (int) start, wanted);

            inputLevels.add (view, 0, wanted);
        }

        midi.clear();
        plugin->processBlock (view, midi);

        // The frames of this block that are the output's, after the latency and up to its length.
        const auto first = (int) std::min<juce::int64> (n, std::max<juce::int64> (0, latency - start));
        const auto last = (int) std::min<juce::int64> (n, length + latency - start);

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

    const auto audioSeconds = (double) length / sampleRate;
    report << settingsReport.str() << "input:      " << (options.input ? shownPath (*options.input) : juce::String ("built-in demo")) << ", "
           << channels << " ch, " << sampleRate << " Hz, " << juce::String (audioSeconds, 2) << " s, "
           << inputLevels.describe() << "\n"
           << "output:     " << shownOutput << ", " << outputLevels.describe() << "\n"
           << "realtime:   " << juce::String (seconds > 0.0 ? audioSeconds / seconds : 0.0, 1) << "x ("
           << juce::String (seconds, 2) << " s to read, render and write " << juce::String (audioSeconds, 2) << " s)"
           << std::endl;
    return 0;
}
} // namespace

int main (int argc, char* argv[])
{
    // A reader of the output that goes away is a failed write with its reason, not a silent end.
    std::signal (SIGPIPE, SIG_IGN);

    juce::ScopedJuceInitialiser_GUI juce;
    juce::StringArray args;

    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    try
    {
        return run (args);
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
