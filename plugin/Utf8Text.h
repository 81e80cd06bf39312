#pragma once

#include <cstddef>
#include <cstring>

// Well-formed UTF-8 as the standard defines it: no overlong forms, no surrogates, nothing past
// U+10FFFF. Text from outside (arguments, environment variables, file names) is checked with it
// before the framework converts it: the framework's own conversion sizes its copy by decoding and
// then copies the raw bytes, so a byte it cannot decode runs that copy past its end.
namespace utf8text
{
// The length of the well-formed sequence that starts at `bytes` (1 to 4), or 0 when none does.
inline std::size_t sequenceLength (const unsigned char* bytes, std::size_t available)
{
    if (available == 0)
        return 0;

    const auto lead = bytes[0];

    if (lead < 0x80)
        return 1;

    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xbf; // the range of the byte after the lead

    if (lead >= 0xc2 && lead <= 0xdf)
        length = 2;
    else if (lead == 0xe0)
        length = 3, low = 0xa0;
    else if (lead == 0xed)
        length = 3, high = 0x9f; // no surrogates
    else if (lead >= 0xe1 && lead <= 0xef)
        length = 3;
    else if (lead == 0xf0)
        length = 4, low = 0x90;
    else if (lead >= 0xf1 && lead <= 0xf3)
        length = 4;
    else if (lead == 0xf4)
        length = 4, high = 0x8f; // nothing past U+10FFFF
    else
        return 0;

    if (available < length || bytes[1] < low || bytes[1] > high)
        return 0;

    for (std::size_t i = 2; i < length; ++i)
        if ((bytes[i] & 0xc0) != 0x80)
            return 0;

    return length;
}

inline bool isValid (const char* text, std::size_t size)
{
    const auto* bytes = reinterpret_cast<const unsigned char*> (text);

    for (std::size_t at = 0; at < size;)
    {
        const auto length = sequenceLength (bytes + at, size - at);

        if (length == 0)
            return false;

        at += length;
    }

    return true;
}

inline bool isValid (const char* text)
{
    return text != nullptr && isValid (text, std::strlen (text));
}
} // namespace utf8text
