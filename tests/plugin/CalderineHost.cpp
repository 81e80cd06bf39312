/*
 * Finds the built VST3 bundle, reads its description, loads an instance and looks up host
 * parameters by name. Each step records a test failure rather than throwing, and returns an empty
 * description or null, so a caller can stop.
 */
#include "tests/plugin/CalderineHost.h"

#include <gtest/gtest.h>

namespace hosttest
{
juce::File bundle()
{
    // The path comes from the CALDERINE_VST3_BUNDLE macro.
    return juce::File (CALDERINE_VST3_BUNDLE);
}

juce::PluginDescription describe()
{
    if (auto description = vst3hosting::describe (bundle()))
        return *description;

    ADD_FAILURE() << "no plug-in found in " << bundle().getFullPathName();
    return {};
}

std::unique_ptr<juce::AudioPluginInstance> load (double sampleRate, int blockSize)
{
    const auto description = describe();

    // An empty identifier means describe() has already recorded the failure, so no second one is
    // added.
    if (description.fileOrIdentifier.isEmpty())
        return nullptr;

    juce::String error;
    auto instance = vst3hosting::instantiate (description, sampleRate, blockSize, error);

    if (instance == nullptr)
        ADD_FAILURE() << "the bundle did not load: " << error;

    return instance;
}

juce::AudioProcessorParameter* parameter (juce::AudioPluginInstance& instance, const juce::String& name)
{
    for (auto* p : instance.getParameters())
        if (p->getName (1024) == name)
            return p;

    ADD_FAILURE() << "the host sees no parameter " << name;
    return nullptr;
}
} // namespace hosttest
