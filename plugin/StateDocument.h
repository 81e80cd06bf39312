#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <optional>
#include <vector>

// A saved state as the plug-in reads it back: the document inside the framework's XML-in-binary
// wrapper, reduced to what the plug-in knows. The root's tag, the root's "schemaVersion" and
// "appearance" texts and, for each child element (whatever its name) that has an "id", its "id"
// and "value" texts are kept; every other attribute, every child without an "id" (nothing ever
// looks for one), every deeper element and all text are dropped before anything converts a
// value. In particular attributes named "base64:..." are never decoded: to the plug-in they are
// unknown attributes like any other.
struct StateDocument
{
    // The largest blob read at all, checked before anything looks inside it. Every state the
    // plug-in has written, in every format it reads back, is a few hundred bytes. The framework's
    // XML parser takes time that grows with the square of the size for some documents (many
    // distinct names, long runs of character references): at this size the costliest of them
    // still loads in about a millisecond and half a megabyte (measured by the state benchmark).
    static constexpr int maximumSizeInBytes = 16 * 1024;

    struct Child
    {
        juce::String id;
        std::optional<juce::String> value;
    };

    juce::String rootTag;
    std::optional<juce::String> schemaVersion, appearance;
    std::vector<Child> children;

    // The document of a state blob as getStateInformation writes it (the wrapper's magic number
    // and the text's length in bytes, both little-endian 32-bit, the UTF-8 text and a NUL), or
    // nothing. The wrapper is taken apart here rather than by getXmlFromBinary so that the text
    // passes the guard before the framework's parser sees it. Refused whole: a blob larger than
    // maximumSizeInBytes; a blob shorter than the text length its header announces, or a text
    // whose root element is not closed at its end (it was cut short; the framework's own reader
    // would parse whatever part it finds); a text the guard in front of the framework's parser
    // refuses (plugin/GuardedXml.h).
    static std::optional<StateDocument> read (const void* data, int sizeInBytes);

    // The tree the document stood for when the framework turned the whole of it into one, as far
    // as anything reads it: the root's two properties and one child per kept child element with
    // its "id" and "value", each present only when the document has it, all as strings; where an
    // attribute appears twice, the first one counts. Children are found by their "id", so their
    // type is always "PARAM".
    juce::ValueTree toTree() const;
};
