/*
 * Turns a saved-state blob into a StateDocument and then into a ValueTree. read checks the blob's
 * size, the wrapper's magic number and the announced text length, then passes the text through the
 * guarded parser. It refuses a text whose root element is not closed at its end, and keeps only
 * the root's tag, its two attributes and the id and value of each child that has an id. toTree
 * builds a "state" tree from those kept texts, setting each property only when it is present.
 */
#include "plugin/StateDocument.h"

#include "plugin/GuardedXml.h"
#include "plugin/StateNames.h"

#include <cstring>

namespace
{
using namespace statenames;

constexpr juce::uint32 magicXmlNumber = 0x21324356;

// Our documents are two levels deep; anything nested past this is hostile (see GuardedXml.h).
constexpr int maximumDocumentDepth = 64;

const juce::Identifier loadedType { "state" };

// The first attribute of that name, as the framework's own lookup finds it.
std::optional<juce::String> attribute (const juce::XmlElement& element, const juce::Identifier& name)
{
    if (! element.hasAttribute (name))
        return std::nullopt;

    return element.getStringAttribute (name);
}

void setWhenPresent (juce::ValueTree& tree, const juce::Identifier& name, const std::optional<juce::String>& text)
{
    if (text)
        tree.setProperty (name, *text, nullptr);
}
} // namespace

std::optional<StateDocument> StateDocument::read (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 8 || sizeInBytes > maximumSizeInBytes
        || juce::ByteOrder::littleEndianInt (data) != magicXmlNumber)
        return std::nullopt;

    const auto stringLength = (juce::int64) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));

    // The text must fit after the 8-byte header: a 20-byte blob allows at most 12 bytes, so an
    // announced length of 13 is refused.
    if (stringLength <= 0 || stringLength > (juce::int64) sizeInBytes - 8)
        return std::nullopt;

    const auto* textStart = static_cast<const char*> (data) + 8;
    const auto xml = guardedxml::parse (textStart, (size_t) stringLength, maximumDocumentDepth);

    if (xml == nullptr)
        return std::nullopt;

    // strnlen stops at the first NUL inside the announced length, so the trailing NUL and any
    // trailing white space do not hide the closing tag.
    const auto ending = juce::String::fromUTF8 (textStart, (int) ::strnlen (textStart, (size_t) stringLength)).trimEnd();
    const bool closed = ending.endsWithIgnoreCase ("</" + xml->getTagName() + ">")
                        || (xml->getNumChildElements() == 0 && ending.endsWith ("/>"));

    if (! closed)
        return std::nullopt;

    StateDocument document;
    document.rootTag = xml->getTagName();
    document.schemaVersion = attribute (*xml, schemaVersionId);
    document.appearance = attribute (*xml, appearanceId);

    // The element's name is not checked, and a child without an "id" is skipped.
    for (const auto* element : xml->getChildIterator())
        if (auto id = attribute (*element, idId))
            document.children.push_back ({ *id, attribute (*element, valueId) });

    return document;
}

juce::ValueTree StateDocument::toTree() const
{
    juce::ValueTree tree (loadedType);
    setWhenPresent (tree, schemaVersionId, schemaVersion);
    setWhenPresent (tree, appearanceId, appearance);

    for (const auto& child : children)
    {
        juce::ValueTree param (paramType);
        param.setProperty (idId, child.id, nullptr);
        setWhenPresent (param, valueId, child.value);
        tree.appendChild (param, nullptr);
    }

    return tree;
}
