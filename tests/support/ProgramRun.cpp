/*
 * Runs an external program and collects its exit code, standard output and standard error. The
 * string-array overload converts to UTF-8 and calls the vector overload, which may put a setpriv
 * prefix in front when running as root, sends descriptors 1 and 2 to temporary files, optionally
 * connects standard input to a pipe filled from a separate thread, then starts the program with
 * posix_spawnp. It polls the child until it exits or the deadline passes, kills and reaps it on
 * timeout, joins the feeding thread and only then reads both files. The exit code is set only on a
 * normal exit.
 */
#include "tests/support/ProgramRun.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>
#include <vector>

// The current environment, passed unchanged to the child.
extern char** environ;

namespace testsupport
{
ProgramRun runProgram (const juce::StringArray& programArgs, int timeoutMs, bool asNobody)
{
    std::vector<std::string> args;

    for (const auto& arg : programArgs)
        args.push_back (arg.toStdString());

    // No standard-input feeder: the child inherits this process's standard input.
    return runProgram (args, timeoutMs, asNobody);
}

ProgramRun runProgram (const std::vector<std::string>& programArgs, int timeoutMs, bool asNobody,
                       const std::function<void (int)>& feedStandardInput)
{
    std::vector<std::string> args;

    // The prefix is added only when the effective user is root; otherwise the program runs as the
    // current user.
    if (asNobody && ::geteuid() == 0)
        args = { "setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups" };

    args.insert (args.end(), programArgs.begin(), programArgs.end());

    // Files rather than pipes: a program that prints a lot can never block on a full pipe.
    juce::TemporaryFile out, err;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    // These opens happen in the child only, so descriptors 1 and 2 point at the temporary files
    // without affecting this process.
    posix_spawn_file_actions_addopen (&actions, 1, out.getFile().getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen (&actions, 2, err.getFile().getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC, 0600);

    int input[2] { -1, -1 };

    if (feedStandardInput)
    {
        // A program that stops reading early is no reason for this one to die of SIGPIPE.
        ::signal (SIGPIPE, SIG_IGN);

        // O_CLOEXEC keeps both original pipe ends out of the child; only the copy that becomes
        // descriptor 0 stays open across exec.
        if (::pipe2 (input, O_CLOEXEC) != 0)
            return {};

        posix_spawn_file_actions_adddup2 (&actions, input[0], 0);
    }

    std::vector<char*> argv;

    // The pointers refer into `args`, which has to outlive the spawn call.
    for (auto& arg : args)
        argv.push_back (arg.data());

    argv.push_back (nullptr);

    ProgramRun result;
    pid_t child = 0;
    // posix_spawnp searches PATH for argv[0], so a bare program name is enough.
    const bool started = posix_spawnp (&child, argv[0], &actions, nullptr, argv.data(), environ) == 0;
    std::thread feeder;

    if (feedStandardInput)
    {
        ::close (input[0]);
        // The thread writes into the pipe and closes its end either way, which is how the child
        // sees end of input; the lambda captures locals by reference, which is fine because they
        // outlive the join below.
        feeder = std::thread ([&] {
            if (started)
                feedStandardInput (input[1]);
            ::close (input[1]);
        });
    }

    if (started)
    {
        // A negative timeout is treated as 0, leaving a single check of the child.
        const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) juce::jmax (0, timeoutMs);
        int status = 0;
        pid_t waited = 0;

        // Polls every 5 ms rather than blocking, so the deadline can be enforced.
        while ((waited = ::waitpid (child, &status, WNOHANG)) == 0 && juce::Time::getMillisecondCounter() < deadline)
            juce::Thread::sleep (5);

        // Timed out: the child is killed and reaped, and the exit code stays -1.
        if (waited == 0)
        {
            ::kill (child, SIGKILL);
            ::waitpid (child, &status, 0);
        }
        else if (waited == child && WIFEXITED (status))
        {
            result.exitCode = WEXITSTATUS (status);
        }
    }

    if (feeder.joinable())
        feeder.join();

    posix_spawn_file_actions_destroy (&actions);
    // Read only after the child is gone, so both files are complete.
    result.out = out.getFile().loadFileAsString();
    result.err = err.getFile().loadFileAsString();
    return result;
}
} // namespace testsupport
