#pragma once

// Loading a VST3 bundle through the framework's VST3 hosting, as a DAW does, and the framework's
// wrapping of a plug-in's own state. Shared by the tools that host Calderine.vst3 and by the
// plug-in tests.

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <optional>

namespace vst3hosting
{

/** The first plug-in in the bundle as the host's scan describes it; nothing when the bundle
    holds none or does not load. */
std::optional<juce::PluginDescription> describe (const juce::File& bundle);

/** A new instance, not yet prepared; null with `error` set when it cannot be made. */
std::unique_ptr<juce::AudioPluginInstance> instantiate (const juce::PluginDescription& description, double sampleRate,
                                                        int blockSize, juce::String& error);

/** Wraps a processor state blob (what KorvaneProcessor::getStateInformation writes) the way the
    framework's hosting stores a VST3 plug-in's state, so that setStateInformation on the hosted
    instance hands exactly these bytes to the plug-in's component. */
juce::MemoryBlock wrapComponentState (const juce::MemoryBlock& processorState);

/** The processor's own state blob inside a hosted instance's state; empty when there is none. */
juce::MemoryBlock unwrapComponentState (const juce::MemoryBlock& hostState);

} // namespace vst3hosting
