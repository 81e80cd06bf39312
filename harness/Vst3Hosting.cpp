/*
 * Wraps the framework's VST3 hosting: each call builds its own VST3PluginFormat.
 * wrapComponentState and unwrapComponentState convert a processor's raw state to and from a
 * VST3PluginState XML element whose IComponent child carries it as base64 text, stored in the
 * framework's binary XML form.
 */
#include "harness/Vst3Hosting.h"

namespace vst3hosting
{

std::optional<juce::PluginDescription> describe (const juce::File& bundle)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, bundle.getFullPathName());

    if (found.isEmpty())
        return std::nullopt;

    // Further plug-ins in the same bundle are ignored.
    return *found[0];
}

std::unique_ptr<juce::AudioPluginInstance> instantiate (const juce::PluginDescription& description, double sampleRate,
                                                        int blockSize, juce::String& error)
{
    juce::VST3PluginFormat format;
    return format.createInstanceFromDescription (description, sampleRate, blockSize, error);
}

juce::MemoryBlock wrapComponentState (const juce::MemoryBlock& processorState)
{
    juce::XmlElement state ("VST3PluginState");
    state.createNewChildElement ("IComponent")->addTextElement (processorState.toBase64Encoding());

    juce::MemoryBlock wrapped;
    juce::AudioProcessor::copyXmlToBinary (state, wrapped);
    return wrapped;
}

juce::MemoryBlock unwrapComponentState (const juce::MemoryBlock& hostState)
{
    juce::MemoryBlock component;

    // State that is not binary XML, or that lacks an IComponent child, leaves the result empty.
    if (const auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize()))
        if (auto* child = xml->getChildByName ("IComponent"))
            component.fromBase64Encoding (child->getAllSubText());

    return component;
}

} // namespace vst3hosting
