#include "plugin/KorvaneProcessor.h"

// Called by the framework's VST3 client once per plug-in instance; the framework owns the
// processor it returns.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new KorvaneProcessor();
}
