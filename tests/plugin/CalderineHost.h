#pragma once

#include "harness/Vst3Hosting.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// Loads the built Calderine.vst3 through the framework's VST3 hosting, as a DAW does.
namespace hosttest
{
juce::File bundle();

// The plug-in's description as the host's scan finds it; fails the test when there is none.
juce::PluginDescription describe();

// A new instance, stereo in and out, not yet prepared. Null (with a test failure) when the
// bundle does not load.
std::unique_ptr<juce::AudioPluginInstance> load (double sampleRate = 48000.0, int blockSize = 512);

// The host's parameter with this name ("Saturation", "Tilt", ...), or null.
juce::AudioProcessorParameter* parameter (juce::AudioPluginInstance& instance, const juce::String& name);

// The framework's wrapping of the plug-in's own state blob.
using vst3hosting::unwrapComponentState;
using vst3hosting::wrapComponentState;
} // namespace hosttest
