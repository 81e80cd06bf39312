#pragma once

#include <juce_core/juce_core.h>

namespace testsupport
{
// What a program run as a user runs it printed and how it ended.
struct ProgramRun
{
    int exitCode = -1; // -1 when the program could not be started
    juce::String output; // standard output and standard error together
};

// Runs `args` (the program first) in the test's environment and waits up to `timeoutMs` for it.
ProgramRun runProgram (const juce::StringArray& args, int timeoutMs = 60000);
} // namespace testsupport
