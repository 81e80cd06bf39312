#pragma once

#include <juce_core/juce_core.h>

// The framework's XML reader recurses once per element level, so a document of millions of
// nested elements exhausts the stack and ends the host's process. Everything this plug-in reads
// from outside (saved state, the preferences file) is two levels deep at most, so texts nested
// absurdly deep are refused before they reach the reader. The count is deliberately rough: it
// may only ever overestimate the depth of documents that use "<" inside CDATA sections, which
// ours never do.
inline bool isXmlNestedDeeperThan (const juce::String& text, int maximumDepth)
{
    int depth = 0;

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();

        if (c == '<')
        {
            const auto next = *p;

            if (next == '/')
                --depth;
            else if (next != '?' && next != '!' && ++depth > maximumDepth)
                return true;
        }
        else if (c == '/' && *p == '>')
        {
            --depth;
        }
    }

    return false;
}
