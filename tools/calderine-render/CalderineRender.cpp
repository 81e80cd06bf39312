// calderine-render: a command-line host for Calderine.vst3. It loads the bundle through the
// framework's VST3 hosting as a DAW does, sets parameters in their own units, renders a WAV
// file (or a built-in demo of drums and bass) through it and reports what it did.

#include "tools/calderine-render/BundleCheck.h"
#include "tools/calderine-render/DemoSignal.h"
#include "tools/calderine-render/Failure.h"
#include "tools/calderine-render/ParameterSettings.h"
#include "tools/calderine-render/PendingOutput.h"
#include "tools/calderine-render/WavInput.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_events/juce_events.h>

#include <cmath>
#include <cstdlib>
#include <iostream>
#include <optional>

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
    "~/.vst3/Calderine.vst3, the result to calderine-render.wav.\n";

struct Options
{
    juce::File plugin = juce::File ("~/.vst3/Calderine.vst3");
    std::optional<juce::File> input;
    juce::File output = juce::File::getCurrentWorkingDirectory().getChildFile ("calderine-render.wav");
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
            options.input = juce::File::getCurrentWorkingDirectory().getChildFile (value);
        else if (key == "out")
            options.output = juce::File::getCurrentWorkingDirectory().getChildFile (value);
        else if (calderinerender::isParameterOption (key))
            options.settings.push_back (calderinerender::readSetting (key, value));
        else
            fail ("unknown parameter id \"" + key + "\" (known: drive, tilt, mix, output, bypass, quality)");
    }

    return options;
}

juce::AudioBuffer<float> readInput (const juce::File& file, double& sampleRate)
{
    if (! file.existsAsFile())
        fail ("input file not found: " + file.getFullPathName());

    auto stream = file.createInputStream();

    if (stream == nullptr)
        fail ("cannot read input file: " + file.getFullPathName());

    return calderinerender::readWavAudio (std::move (stream), file.getFullPathName(), sampleRate);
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

// The rendered audio as a 32-bit float WAV file into the claimed output.
void writeWav (const calderinerender::PendingOutput& result, const juce::AudioBuffer<float>& audio, double sampleRate,
               const juce::File& destination)
{
    auto stream = result.createStream();
    auto* file = stream.get();

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (stream.get(), sampleRate, (unsigned int) audio.getNumChannels(), 32, {}, 0));

    if (writer == nullptr)
        fail ("cannot write a WAV file at " + juce::String (sampleRate) + " Hz");

    stream.release(); // the writer owns it now

    // A full disk (or a file size limit) shows as a failed write or flush, with the system's reason
    // in the stream's status.
    if (! writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples()) || ! writer->flush()
        || file->getStatus().failed())
        fail ("cannot write " + destination.getFullPathName() + ": "
              + (file->getStatus().failed() ? file->getStatus().getErrorMessage()
                                            : juce::String ("only part of the audio could be written")));
}

juce::String decibels (float gain)
{
    return gain > 0.0f ? juce::String (juce::Decibels::gainToDecibels (gain, -200.0f), 1) + " dBFS" : "-inf dBFS";
}

juce::String levels (const juce::AudioBuffer<float>& buffer)
{
    float peak = 0.0f;
    double sumOfSquares = 0.0;

    for (int c = 0; c < buffer.getNumChannels(); ++c)
    {
        peak = juce::jmax (peak, buffer.getMagnitude (c, 0, buffer.getNumSamples()));
        const auto rms = buffer.getRMSLevel (c, 0, buffer.getNumSamples());
        sumOfSquares += (double) rms * rms;
    }

    const auto rms = (float) std::sqrt (sumOfSquares / juce::jmax (1, buffer.getNumChannels()));
    return "peak " + decibels (peak) + ", RMS " + decibels (rms);
}

int run (const juce::StringArray& args)
{
    const auto options = parseArguments (args);

    // Claimed first, so that an output that cannot be written stops the run before any work.
    calderinerender::PendingOutput result (options.output);

    double sampleRate = demoSampleRate;
    const auto input = options.input ? readInput (*options.input, sampleRate)
                                     : calderinerender::makeDemoSignal (demoSampleRate, demoSeconds);
    const int channels = input.getNumChannels();
    const int length = input.getNumSamples();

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

    std::cout << "plug-in:    " << plugin->getName() << " " << plugin->getPluginDescription().version << " by "
              << plugin->getPluginDescription().manufacturerName << " (" << options.plugin.getFullPathName() << ")\n"
              << "latency:    " << latency << " samples (compensated)\n"
              << calderinerender::describeParameters (*plugin, used);

    // Render with the plug-in's latency compensated: the input is followed by `latency`
    // samples of silence and the first `latency` output samples are dropped.
    juce::AudioBuffer<float> output (channels, length);
    output.clear();
    const int total = length + latency;
    const auto started = juce::Time::getMillisecondCounterHiRes();

    for (int start = 0; start < total; start += blockSize)
    {
        const int n = juce::jmin (blockSize, total - start);
        juce::AudioBuffer<float> view (block.getArrayOfWritePointers(), channels, n);
        view.clear();

        if (start < length)
            for (int c = 0; c < channels; ++c)
                view.copyFrom (c, 0, input, c, start, juce::jmin (n, length - start));

        midi.clear();
        plugin->processBlock (view, midi);

        for (int i = 0; i < n; ++i)
        {
            const int target = start + i - latency;

            if (target >= 0 && target < length)
                for (int c = 0; c < channels; ++c)
                    output.setSample (c, target, view.getSample (c, i));
        }
    }

    const auto seconds = (juce::Time::getMillisecondCounterHiRes() - started) / 1000.0;
    plugin->releaseResources();

    writeWav (result, output, sampleRate, options.output);
    result.commit();

    const auto audioSeconds = length / sampleRate;
    std::cout << "input:      " << (options.input ? options.input->getFullPathName() : juce::String ("built-in demo"))
              << ", " << channels << " ch, " << sampleRate << " Hz, " << juce::String (audioSeconds, 2) << " s, "
              << levels (input) << "\n"
              << "output:     " << options.output.getFullPathName() << ", " << levels (output) << "\n"
              << "realtime:   " << juce::String (seconds > 0.0 ? audioSeconds / seconds : 0.0, 1)
              << "x (" << juce::String (seconds, 2) << " s to render " << juce::String (audioSeconds, 2) << " s)\n";
    return 0;
}
} // namespace

int main (int argc, char* argv[])
{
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
