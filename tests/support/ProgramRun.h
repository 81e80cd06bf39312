#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <string>
#include <vector>

namespace testsupport
{
// What a program run as a user runs it printed and how it ended.
struct ProgramRun
{
    int exitCode = -1; // -1 when the program could not be started, was killed or ran out of time
    juce::String out; // standard output
    juce::String err; // standard error
};

// Runs `args` (the program first) in the test's environment, its standard output and error kept
// apart, and waits up to `timeoutMs` for it before killing it. With `asNobody`, a test running as
// root runs the program as the unprivileged user "nobody" (root may write anywhere, so a folder
// without write permission could not otherwise be shown to stop it).
ProgramRun runProgram (const juce::StringArray& args, int timeoutMs = 60000, bool asNobody = false);

// The same with arguments as the system's bytes (names that are not UTF-8 among them); with
// `feedStandardInput`, the program's standard input is a pipe that it writes into from a thread
// of its own (its end is closed when it returns).
ProgramRun runProgram (const std::vector<std::string>& args, int timeoutMs, bool asNobody = false,
                       const std::function<void (int descriptor)>& feedStandardInput = {});
} // namespace testsupport
