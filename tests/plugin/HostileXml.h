#pragma once

#include <juce_core/juce_core.h>

namespace plugintest
{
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
