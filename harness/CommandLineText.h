#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <string>

// Text that comes from outside a program (its arguments, its environment) checked before the
// framework converts it, whose conversion of bytes that are not UTF-8 writes past its buffer.
namespace commandline
{
// The bytes as a reader can see them: well-formed UTF-8 as it is, every other byte as \xNN.
juce::String readable (const std::string& bytes);

// The bytes as text, when they are well-formed UTF-8.
std::optional<juce::String> asText (const std::string& bytes);

// The line that refuses to run when an environment variable that the framework or the plug-in
// reads as a file name (HOME, TMPDIR, XDG_CONFIG_HOME, ...) is not UTF-8; nothing when all are.
std::optional<juce::String> environmentFault();

// For programs that take their arguments as text: the arguments after the program's name, the
// environment checked as above. On a fault it prints one line, "<program>: <what>", on standard
// error and ends the program with status 1.
juce::StringArray textArgumentsOrExit (int argc, char** argv, const char* program);
} // namespace commandline
