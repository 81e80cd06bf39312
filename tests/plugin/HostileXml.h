#pragma once

#include <juce_core/juce_core.h>

namespace plugintest
{
// Any text in the framework's XML-in-binary wrapper, laid out as copyXmlToBinary lays it out:
// a state as a host hands it to the plug-in, whatever the text inside.
inline juce::MemoryBlock wrappedAsState (const void* text, size_t size)
{
    juce::MemoryBlock blob;
    juce::MemoryOutputStream out (blob, false);
    out.writeInt (0x21324356);
    out.writeInt ((int) size);
    out.write (text, size);
    out.writeByte (0);
    out.flush();
    return blob;
}

// A document with a million elements nested inside the given root: enough to overflow the
// stack of a recursive XML reader, which the plug-in must refuse before it reads.
inline juce::String deeplyNestedXml (const juce::String& rootStartTag, const juce::String& rootEndTag)
{
    constexpr int depth = 1000000;
    juce::MemoryOutputStream text;
    text << rootStartTag;

    for (int i = 0; i < depth; ++i)
        text << "<a>";

    for (int i = 0; i < depth; ++i)
        text << "</a>";

    text << rootEndTag;
    return text.toString();
}
} // namespace plugintest
