#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace calderinerender
{
// Why an existing path cannot be a loadable VST3 bundle, as far as can be seen from outside:
// it is not a folder named *.vst3, or it lacks Contents/<machine>-linux/<name>.so, the library
// a host opens. Nothing when both are there.
std::optional<juce::String> visibleBundleFault (const juce::File& bundle);

// Why the bundle's library does not serve as a plug-in: the loader's message when it does not
// open, or a missing VST3 factory (no GetPluginFactory). Nothing when both are fine.
std::optional<juce::String> libraryFault (const juce::File& bundle);
} // namespace calderinerender
