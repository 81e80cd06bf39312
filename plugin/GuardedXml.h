#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <memory>

// The framework's XML reader trusts its text. Given text it does not expect it can loop forever
// (a processing instruction followed by text inside an element), read past the end of its string
// (a character reference cut off at the end, or a UTF-8 lead byte without the bytes it announces),
// expand entities a document type declares into itself, or recurse once per nesting level until
// the stack runs out. Everything the plug-in reads from outside (the saved state, the preferences
// file) therefore passes this guard first, and text the guard refuses never reaches the reader.
//
// The guard refuses rather than repairs, and accepts a plain subset of XML that holds every
// document the plug-in writes and ever wrote:
//   - strict UTF-8 (no overlong forms, surrogates or code points above U+10FFFF);
//   - before the root element: white space, comments and processing instructions (the XML
//     declaration among them); no document type declaration;
//   - elements with ASCII names and attributes quoted with " or ', separated by white space,
//     nested no deeper than `maximumDepth` (the root counts as 1);
//   - inside elements: text, comments, CDATA sections and child elements; no processing
//     instructions;
//   - references only as &amp; &lt; &gt; &quot; &apos;, or as character references closed by ';'
//     (at most 12 decimal or 8 hexadecimal digits, naming a character other than U+0000);
//   - after the root element: white space and comments only.
// As in the framework's strings, a NUL byte ends the text: nothing after it is read.
namespace guardedxml
{
bool isReadable (const char* text, size_t sizeInBytes, int maximumDepth);

// The framework's reading of the text when the guard lets it through; null otherwise.
std::unique_ptr<juce::XmlElement> parse (const char* text, size_t sizeInBytes, int maximumDepth);
} // namespace guardedxml
