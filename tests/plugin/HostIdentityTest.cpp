// What a host sees when it scans and loads the bundle.

#include "tests/plugin/CalderineHost.h"

#include <gtest/gtest.h>

// Checks two views: the description from a scan, then the loaded instance.
TEST (HostIdentity, NameVendorVersionCategoryAndParameters)
{
    const auto description = hosttest::describe();
    EXPECT_EQ (description.name, "Calderine");
    EXPECT_EQ (description.manufacturerName, "Tarnwick");
    EXPECT_EQ (description.version, "1.0.1");
    EXPECT_EQ (description.pluginFormatName, "VST3");
    EXPECT_TRUE (description.category.contains ("Distortion")) << description.category;
    EXPECT_TRUE (description.category.contains ("Fx")) << description.category;
    EXPECT_FALSE (description.isInstrument);

    auto instance = hosttest::load (48000.0, 512);
    ASSERT_NE (instance, nullptr);
    EXPECT_EQ (instance->getName(), "Calderine");
    EXPECT_FALSE (instance->acceptsMidi());
    EXPECT_FALSE (instance->producesMidi());
    EXPECT_TRUE (instance->supportsDoublePrecisionProcessing());
    EXPECT_TRUE (instance->hasEditor());

    // Names are listed in the order the host sees the parameters. getName (100) allows up to 100
    // characters, so none of these is shortened.
    const char* const names[] { "Saturation", "Tilt", "Mix", "Output", "Bypass", "Anti-Aliasing Quality" };
    const auto& parameters = instance->getParameters();
    // The count is asserted before the loop indexes 0..5, so a shorter list stops the test instead
    // of reading past its end.
    ASSERT_EQ (parameters.size(), 6);

    for (int i = 0; i < 6; ++i)
        EXPECT_EQ (parameters[i]->getName (100), names[i]);

    // The plug-in's own bypass parameter is the host's bypass.
    ASSERT_NE (instance->getBypassParameter(), nullptr);
    EXPECT_EQ (instance->getBypassParameter()->getName (100), "Bypass");

    // At both rates the latency stays at 7 samples, a fixed count rather than a time, and the tail
    // stays at 4 s. Each prepareToPlay is paired with releaseResources.
    for (const double rate : { 44100.0, 96000.0 })
    {
        instance->prepareToPlay (rate, 512);
        EXPECT_EQ (instance->getLatencySamples(), 7) << rate;
        EXPECT_NEAR (instance->getTailLengthSeconds(), 4.0, 1e-3) << rate;
        instance->releaseResources();
    }
}

TEST (HostIdentity, BusLayouts)
{
    auto instance = hosttest::load();
    ASSERT_NE (instance, nullptr);
    using Set = juce::AudioChannelSet;

    // Builds a layout with one input bus and one output bus.
    const auto layout = [] (Set in, Set out) {
        juce::AudioProcessor::BusesLayout l;
        l.inputBuses.add (in);
        l.outputBuses.add (out);
        return l;
    };

    EXPECT_EQ (instance->getMainBusNumInputChannels(), 2);
    EXPECT_EQ (instance->getMainBusNumOutputChannels(), 2);
    // Only matching mono or matching stereo is accepted. A mismatch, or a set with more than two
    // channels, is refused.
    EXPECT_TRUE (instance->checkBusesLayoutSupported (layout (Set::mono(), Set::mono())));
    EXPECT_TRUE (instance->checkBusesLayoutSupported (layout (Set::stereo(), Set::stereo())));
    EXPECT_FALSE (instance->checkBusesLayoutSupported (layout (Set::mono(), Set::stereo())));
    EXPECT_FALSE (instance->checkBusesLayoutSupported (layout (Set::create5point1(), Set::create5point1())));
    EXPECT_FALSE (instance->checkBusesLayoutSupported (layout (Set::createLCR(), Set::createLCR())));
}

TEST (HostIdentity, TheBinaryExportsOnlyTheVst3EntryPoints)
{
    // Anything else exported (the framework's classes above all) could bind to a host's own copy
    // of the framework when both live in one process.
    const auto binary = hosttest::bundle().getChildFile ("Contents/x86_64-linux/Calderine.so");
    ASSERT_TRUE (binary.existsAsFile());

    juce::ChildProcess nm;
    // `nm -D --defined-only` lists only dynamic symbols the binary defines. Each line ends with
    // the symbol name after its last space.
    ASSERT_TRUE (nm.start (juce::StringArray { "nm", "-D", "--defined-only", binary.getFullPathName() }));
    const auto listing = nm.readAllProcessOutput();
    // Waits up to 10000 ms. A nonzero exit prints the listing.
    nm.waitForProcessToFinish (10000);
    ASSERT_EQ (nm.getExitCode(), 0u) << listing;

    juce::StringArray exported;

    for (const auto& line : juce::StringArray::fromLines (listing))
        if (line.trim().isNotEmpty())
            exported.add (line.fromLastOccurrenceOf (" ", false, false));

    // An ascending, case-sensitive sort makes the joined string exact, so any extra or missing
    // symbol fails the comparison.
    exported.sort (false);
    EXPECT_EQ (exported.joinIntoString (" "), "GetPluginFactory ModuleEntry ModuleExit");
}
