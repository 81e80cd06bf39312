/*
 * Checks text from outside the program before the framework converts it. environmentFault scans a
 * fixed list of environment variables, asText accepts only well-formed UTF-8, and readable renders
 * rejected bytes with each invalid byte as \xNN for the error line. textArgumentsOrExit runs the
 * environment check first, then converts each argument after argv[0], and stops at the first fault
 * with "<program>: <what>" and status 1.
 */
#include "harness/CommandLineText.h"

#include "plugin/Utf8Text.h"

#include <cstdlib>
#include <iostream>

namespace commandline
{
juce::String readable (const std::string& bytes)
{
    const auto* data = reinterpret_cast<const unsigned char*> (bytes.data());
    std::string shown;

    // Each step either copies one whole well-formed sequence of the length sequenceLength reports,
    // or escapes exactly one byte; for example, the bytes "a" then 0xff give "a" followed by the
    // four characters \xff.
    for (std::size_t at = 0; at < bytes.size();)
    {
        if (const auto length = utf8text::sequenceLength (data + at, bytes.size() - at); length > 0)
        {
            shown.append (bytes, at, length);
            at += length;
        }
        else
        {
            static const char digits[] = "0123456789abcdef";
            shown += "\\x";
            // The high nibble comes first, then the low one, so a lone byte 0xc3 becomes "c3".
            shown += digits[data[at] >> 4];
            shown += digits[data[at] & 15];
            ++at;
        }
    }

    // shown holds only well-formed sequences and ASCII escapes, so this conversion gets valid
    // UTF-8.
    return juce::String::fromUTF8 (shown.data(), (int) shown.size());
}

std::optional<juce::String> asText (const std::string& bytes)
{
    if (! utf8text::isValid (bytes.data(), bytes.size()))
        return std::nullopt;

    return juce::String::fromUTF8 (bytes.data(), (int) bytes.size());
}

std::optional<juce::String> environmentFault()
{
    // What the framework reads of the environment as file names and paths (the home folder, the
    // temporary folder, font folders, plug-in search paths), and the plug-in's configuration folder.
    for (const auto* name : { "HOME", "TMPDIR", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "JUCE_FONT_PATH", "VST_PATH",
                              "LADSPA_PATH", "http_proxy" })
        if (const auto* value = std::getenv (name); value != nullptr && ! utf8text::isValid (value))
            return "the environment variable " + juce::String (name) + " is not valid UTF-8: " + readable (value);

    return std::nullopt;
}

juce::StringArray textArgumentsOrExit (int argc, char** argv, const char* program)
{
    const auto exitWith = [program] (const juce::String& line) {
        std::cerr << program << ": " << line << std::endl;
        std::exit (1);
    };

    if (const auto fault = environmentFault())
        exitWith (*fault);

    juce::StringArray arguments;

    for (int i = 1; i < argc; ++i)
    {
        const auto text = asText (argv[i]);

        // exitWith never returns, so the *text below is reached only for an argument that
        // converted.
        if (! text)
            exitWith ("argument " + juce::String (i) + " is not valid UTF-8: " + readable (argv[i]));

        arguments.add (*text);
    }

    return arguments;
}
} // namespace commandline
