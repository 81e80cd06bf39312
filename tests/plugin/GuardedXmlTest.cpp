// The guard in front of the framework's XML reader: what it lets through and what it refuses.
// Every document the plug-in writes must pass; the refused texts are the ones the reader
// mishandles, or ones the guard cannot be sure the reader reads as it does.

#include "plugin/GuardedXml.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
bool readable (const std::string& text, int maximumDepth = 64)
{
    return guardedxml::isReadable (text.data(), text.size(), maximumDepth);
}

std::string nested (int depth)
{
    std::string text;

    for (int i = 0; i < depth; ++i)
        text += "<a>";

    for (int i = 0; i < depth; ++i)
        text += "</a>";

    return text;
}
} // namespace

TEST (GuardedXml, WhatPassesAndWhatIsRefused)
{
    struct Case
    {
        const char* name;
        std::string text;
        bool readable;
    };

    const Case cases[] {
        // As written by the plug-in and the framework.
        { "the preferences file", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<CalderinePreferences defaultAppearance=\"1\"/>\r\n", true },
        { "a state", "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <S schemaVersion=\"101\"><PARAM id=\"drive\" value=\"-7.2\"/></S>", true },
        { "single quotes, white space around =", "<a b = 'c' d\t=\"e\" ></a >", true },
        { "text, comments, CDATA and references", "<!-- c --><a>x &amp; &lt;&gt;&quot;&apos; &#65;&#x41;&#X41;<!--<?p?>--><![CDATA[<?p?>&]]></a><!-- end -->", true },
        { "references in attributes", "<a b=\"&#9;&#10;&#1;&#x10FFFF;&amp;\"/>", true },
        { "twelve decimal and eight hexadecimal digits", "<a>&#000000000065;&#x00000041;</a>", true },
        { "UTF-8 of every length", "<a b=\"\xc3\xa9\">\xe2\x82\xac\xf0\x9f\x94\xa5\xf4\x8f\xbf\xbf</a>", true },
        { "a processing instruction before the root", "<?p x?><!--c--><?q?><a/>", true },
        { "a NUL ends the text", std::string ("<a/>\0<?p?>x", 11), true },

        // Not UTF-8: the reader skips the bytes a lead byte announces without looking at them.
        { "a lead byte at the end", "<a b=\"\xf7", false },
        { "a lead byte before the closing quote", "<a b=\"\xe2\x82\"/>", false },
        { "a lone continuation byte", "<a>\x80</a>", false },
        { "an overlong '<'", "<a>\xc0\xbc</a>", false },
        { "an overlong three-byte form", "<a>\xe0\x80\xbc</a>", false },
        { "a surrogate", "<a>\xed\xa0\x80</a>", false },
        { "above U+10FFFF", "<a>\xf4\x90\x80\x80</a>", false },
        { "a byte the encoding never uses", "<a>\xff</a>", false },
        { "Latin-1", "<a b=\"caf\xe9\"/>", false },

        // Processing instructions after the prolog: the reader loops forever on one before text.
        { "a processing instruction before text", "<a><?p?>x</a>", false },
        { "a processing instruction before an element", "<a><?p?><b/></a>", false },
        { "a processing instruction after the root", "<a/><?p?>", false },

        // References the reader reads past the end, skips a character after, or expands.
        { "the end inside a hexadecimal reference", "<a>&#x", false },
        { "the end inside a decimal reference", "<a>&#12", false },
        { "a reference closed by a quote", "<a b=\"&#x41\" c=\"d\"/>", false },
        { "a reference without digits", "<a>&#x;</a>", false },
        { "nine hexadecimal digits", "<a>&#x000000041;</a>", false },
        { "thirteen decimal digits", "<a>&#0000000000065;</a>", false },
        { "U+0000", "<a>&#0;</a>", false },
        { "a surrogate by reference", "<a>&#xD800;</a>", false },
        { "above U+10FFFF by reference", "<a>&#x110000;</a>", false },
        { "an entity in capitals", "<a>&AMP;</a>", false },
        { "an undeclared entity", "<a>&e;</a>", false },
        { "an entity name running into markup", "<a>&<b/>;</a>", false },
        { "a bare ampersand", "<a>fish & chips</a>", false },
        { "a document type", "<!DOCTYPE a [<!ENTITY e \"&e;&e;\">]><a>&e;</a>", false },

        // Markup the guard does not read as the reader does.
        { "an unclosed comment", "<a><!-- x</a>", false },
        { "an unclosed CDATA section", "<a><![CDATA[x</a>", false },
        { "an unclosed processing instruction before the root", "<?xml version=\"1.0\"<a/>", false },
        { "an unclosed root", "<a><b/>", false },
        { "an unclosed start tag", "<a b=\"c\"", false },
        { "a '<' in an attribute", "<a b=\"<\"/>", false },
        { "an unquoted attribute", "<a b=c/>", false },
        { "attributes without white space between them", "<a b=\"1\"c=\"2\"/>", false },
        { "a comment inside a tag", "<a <!--c--> b=\"1\"/>", false },
        { "white space before the tag name", "< a/>", false },
        { "a name starting with a digit", "<1a/>", false },
        { "a name with a letter beyond ASCII", "<a\xc3\xa9/>", false },
        { "a close tag with something after its name", "<a></a b>", false },
        { "text before the root", "x<a/>", false },
        { "a byte-order mark", "\xef\xbb\xbf<a/>", false },
        { "text after the root", "<a/>x", false },
        { "a second root", "<a/><b/>", false },
        { "nothing", "", false },
        { "white space only", " \r\n", false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (readable (c.text), c.readable) << c.name;

    // The root counts as one level; a text nested deeper than allowed never reaches the reader.
    EXPECT_TRUE (readable (nested (64), 64));
    EXPECT_FALSE (readable (nested (65), 64));
    EXPECT_TRUE (readable ("<a><b/></a>", 2));
    EXPECT_FALSE (readable ("<a><b><c/></b></a>", 2));
}

TEST (GuardedXml, EverythingTheFrameworkWritesPasses)
{
    // Attribute values and text with every character the framework escapes, a character from
    // each UTF-8 length and the characters below U+0020 it writes as references.
    juce::String awkward ("<&>\"' \t\r\n");
    awkward << juce::String (juce::CharPointer_UTF8 ("\xc3\xa9\xe2\x82\xac\xf0\x9f\x94\xa5"));

    for (juce::juce_wchar c = 1; c < 32; ++c)
        awkward << juce::String::charToString (c);

    juce::XmlElement root ("Root");
    root.setAttribute ("value", awkward);
    root.createNewChildElement ("child")->addTextElement (awkward);
    root.createNewChildElement ("empty");

    for (const auto& format : { juce::XmlElement::TextFormat(), juce::XmlElement::TextFormat().singleLine(),
                                juce::XmlElement::TextFormat().withoutHeader() })
    {
        const auto text = root.toString (format).toStdString();
        EXPECT_TRUE (readable (text)) << text;

        const auto parsed = guardedxml::parse (text.data(), text.size(), 64);
        ASSERT_NE (parsed, nullptr) << text;
        EXPECT_EQ (parsed->getStringAttribute ("value"), awkward);
        EXPECT_TRUE (parsed->isEquivalentTo (juce::parseXML (juce::String (text)).get(), false));
    }

    EXPECT_EQ (guardedxml::parse ("<a><?p?>x</a>", 13, 64), nullptr);
}
