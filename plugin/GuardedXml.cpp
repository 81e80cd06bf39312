#include "plugin/GuardedXml.h"

#include <cstdint>
#include <cstring>
#include <limits>

namespace guardedxml
{
namespace
{
using Byte = unsigned char;

// Well-formed UTF-8 as Unicode defines it. The framework's character pointer skips as many bytes
// as a lead byte announces without looking at them, so a lead byte just before the end takes it
// past the string's terminating NUL.
bool isStrictUtf8 (const Byte* p, const Byte* end)
{
    while (p < end)
    {
        const auto lead = *p;

        if (lead < 0x80)
        {
            ++p;
            continue;
        }

        int following = 0;
        Byte low = 0x80, high = 0xbf; // the allowed range of the second byte

        if (lead >= 0xc2 && lead <= 0xdf)
            following = 1;
        else if (lead == 0xe0)
            following = 2, low = 0xa0; // no overlong forms
        else if (lead == 0xed)
            following = 2, high = 0x9f; // no surrogates
        else if (lead >= 0xe1 && lead <= 0xef)
            following = 2;
        else if (lead == 0xf0)
            following = 3, low = 0x90; // no overlong forms
        else if (lead == 0xf4)
            following = 3, high = 0x8f; // nothing above U+10FFFF
        else if (lead >= 0xf1 && lead <= 0xf3)
            following = 3;
        else
            return false;

        if (end - p <= following || p[1] < low || p[1] > high)
            return false;

        for (int i = 2; i <= following; ++i)
            if ((p[i] & 0xc0) != 0x80)
                return false;

        p += following + 1;
    }

    return true;
}

bool isWhiteSpace (Byte c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool isLetter (Byte c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit (Byte c) { return c >= '0' && c <= '9'; }
bool isNameStart (Byte c) { return isLetter (c) || c == '_' || c == ':'; }
bool isNameChar (Byte c) { return isNameStart (c) || isDigit (c) || c == '.' || c == '-'; }

int hexValue (Byte c)
{
    if (isDigit (c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Walks the text once in the order the framework's reader does, and stops at the first thing
// outside the accepted subset.
class Scanner
{
public:
    Scanner (const Byte* begin, const Byte* endOfText, int depthLimit)
        : p (begin), end (endOfText), maximumDepth (depthLimit)
    {
    }

    bool document()
    {
        // Before the root: the framework skips white space, comments and processing
        // instructions (its XML declaration included) alike.
        for (;;)
        {
            skipWhiteSpace();

            if (skipped ("<?", "?>") || skipped ("<!--", "-->"))
                continue;

            if (p == end)
                return false;

            break;
        }

        if (! elements())
            return false;

        // After the root the framework reads nothing; only what a document may end with passes.
        for (;;)
        {
            skipWhiteSpace();

            if (! skipped ("<!--", "-->"))
                break;
        }

        return ok && p == end;
    }

private:
    const Byte* p;
    const Byte* const end;
    const int maximumDepth;
    bool ok = true; // false once a construct was found open at the end

    bool startsWith (const char* s) const
    {
        const auto n = std::strlen (s);
        return (size_t) (end - p) >= n && std::memcmp (p, s, n) == 0;
    }

    // When the text continues with `opening`, moves past the `closing` that ends it and returns
    // true (marking the text refused when it never does).
    bool skipped (const char* opening, const char* closing)
    {
        if (! ok || ! startsWith (opening))
            return false;

        p += std::strlen (opening);
        const auto n = std::strlen (closing);

        for (; (size_t) (end - p) >= n; ++p)
        {
            if (std::memcmp (p, closing, n) == 0)
            {
                p += n;
                return true;
            }
        }

        p = end;
        ok = false;
        return true;
    }

    void skipWhiteSpace()
    {
        while (p < end && isWhiteSpace (*p))
            ++p;
    }

    bool name()
    {
        if (p == end || ! isNameStart (*p))
            return false;

        while (p < end && isNameChar (*p))
            ++p;

        return true;
    }

    bool expect (Byte c)
    {
        if (p == end || *p != c)
            return false;

        ++p;
        return true;
    }

    // At '&': the five predefined entities, or a character reference the framework reads whole.
    bool reference()
    {
        ++p;

        for (const char* predefined : { "amp;", "lt;", "gt;", "quot;", "apos;" })
        {
            if (startsWith (predefined))
            {
                p += std::strlen (predefined);
                return true;
            }
        }

        if (! expect ('#'))
            return false;

        const bool hexadecimal = p < end && (*p == 'x' || *p == 'X');
        p += hexadecimal ? 1 : 0;

        const int maximumDigits = hexadecimal ? 8 : 12; // beyond these the framework skips a character
        std::uint64_t value = 0;
        int digits = 0;

        for (; p < end && *p != ';'; ++p)
        {
            const int digit = hexadecimal ? hexValue (*p) : (isDigit (*p) ? *p - '0' : -1);

            if (digit < 0 || ++digits > maximumDigits)
                return false;

            value = value * (hexadecimal ? 16u : 10u) + (std::uint64_t) digit;
        }

        if (digits == 0 || ! expect (';'))
            return false;

        // U+0000 would cut the text short; above U+10FFFF and surrogates are no characters.
        return value != 0 && value <= 0x10ffff && ! (value >= 0xd800 && value <= 0xdfff);
    }

    // At '<': a start tag; `empty` tells whether it closed itself ("/>").
    bool startTag (bool& empty)
    {
        if (! expect ('<') || ! name())
            return false;

        for (;;)
        {
            const bool separated = p < end && isWhiteSpace (*p);
            skipWhiteSpace();

            if (startsWith ("/>"))
            {
                p += 2;
                empty = true;
                return true;
            }

            if (expect ('>'))
            {
                empty = false;
                return true;
            }

            if (! separated || ! name())
                return false;

            skipWhiteSpace();

            if (! expect ('='))
                return false;

            skipWhiteSpace();

            if (p == end || (*p != '"' && *p != '\''))
                return false;

            const auto quote = *p++;

            while (p < end && *p != quote)
            {
                if (*p == '<')
                    return false;

                if (*p == '&')
                {
                    if (! reference())
                        return false;
                }
                else
                {
                    ++p;
                }
            }

            if (! expect (quote))
                return false;
        }
    }

    // At the root's '<': the whole element, its content and its descendants.
    bool elements()
    {
        int depth = 0;

        for (;;)
        {
            bool empty = false;

            if (depth + 1 > maximumDepth || ! startTag (empty))
                return false;

            if (empty && depth == 0)
                return true;

            depth += empty ? 0 : 1;

            // Content up to the next child's start tag, or to the root's end.
            for (;;)
            {
                if (p == end)
                    return false;

                if (*p == '&')
                {
                    if (! reference())
                        return false;

                    continue;
                }

                if (*p != '<')
                {
                    ++p;
                    continue;
                }

                if (skipped ("<!--", "-->") || skipped ("<![CDATA[", "]]>"))
                {
                    if (! ok)
                        return false;

                    continue;
                }

                if (startsWith ("</"))
                {
                    p += 2;

                    if (! name())
                        return false;

                    skipWhiteSpace();

                    if (! expect ('>'))
                        return false;

                    if (--depth == 0)
                        return true;

                    continue;
                }

                break; // a child's start tag; anything else ("<?", "<!DOCTYPE") fails in startTag
            }
        }
    }
};
} // namespace

bool isReadable (const char* text, size_t sizeInBytes, int maximumDepth)
{
    if (text == nullptr)
        return false;

    const auto* begin = reinterpret_cast<const Byte*> (text);
    const auto* end = begin + ::strnlen (text, sizeInBytes);

    return isStrictUtf8 (begin, end) && Scanner (begin, end, maximumDepth).document();
}

std::unique_ptr<juce::XmlElement> parse (const char* text, size_t sizeInBytes, int maximumDepth)
{
    if (sizeInBytes > (size_t) std::numeric_limits<int>::max() || ! isReadable (text, sizeInBytes, maximumDepth))
        return nullptr;

    return juce::parseXML (juce::String::fromUTF8 (text, (int) ::strnlen (text, sizeInBytes)));
}
} // namespace guardedxml
