#include "tests/support/ProgramRun.h"

namespace testsupport
{
ProgramRun runProgram (const juce::StringArray& args, int timeoutMs)
{
    juce::ChildProcess process;
    ProgramRun result;

    if (! process.start (args, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return result;

    result.output = process.readAllProcessOutput();
    process.waitForProcessToFinish (timeoutMs);
    result.exitCode = (int) process.getExitCode();
    return result;
}
} // namespace testsupport
