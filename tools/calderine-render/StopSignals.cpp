#include "tools/calderine-render/StopSignals.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace calderinerender
{
namespace
{
constexpr int stopSignals[] { SIGINT, SIGTERM, SIGHUP, SIGQUIT };

// Read by the handler on whichever thread the signal reaches, so all of it is lock-free atomics
// and a fixed buffer that is written only while no name is registered.
std::atomic<int> holders { 0 };
std::atomic<int> pendingSignal { 0 };
std::atomic<int> registeredFolder { -1 };
char registeredName[256];

static_assert (std::atomic<int>::is_always_lock_free);

// Only what is safe in a signal handler: unlinkat, sigaction, raise.
void stopNow (int signal)
{
    const auto folder = registeredFolder.exchange (-1);

    if (folder >= 0)
        ::unlinkat (folder, registeredName, 0);

    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    sigemptyset (&byDefault.sa_mask);
    ::sigaction (signal, &byDefault, nullptr);
    ::raise (signal); // delivered once the handler returns, or at once outside one
}

void onStopSignal (int signal)
{
    const auto savedErrno = errno;

    if (holders.load() > 0)
        pendingSignal.store (signal);
    else
        stopNow (signal);

    errno = savedErrno;
}
} // namespace

void installStopSignalHandlers()
{
    for (const auto signal : stopSignals)
    {
        struct sigaction current {};

        if (::sigaction (signal, nullptr, &current) != 0 || current.sa_handler == SIG_IGN)
            continue;

        struct sigaction handler {};
        handler.sa_handler = onStopSignal;
        sigemptyset (&handler.sa_mask);

        for (const auto other : stopSignals)
            sigaddset (&handler.sa_mask, other);

        handler.sa_flags = SA_RESTART;
        ::sigaction (signal, &handler, nullptr);
    }
}

void removeOnStop (int folder, const char* name)
{
    registeredFolder.store (-1);
    std::strncpy (registeredName, name, sizeof (registeredName) - 1);
    registeredName[sizeof (registeredName) - 1] = '\0';
    registeredFolder.store (folder);
}

void forgetOnStop()
{
    registeredFolder.store (-1);
}

HeldStopSignals::HeldStopSignals()
{
    holders.fetch_add (1);
}

HeldStopSignals::~HeldStopSignals()
{
    if (holders.fetch_sub (1) == 1)
        if (const auto signal = pendingSignal.exchange (0); signal != 0)
            stopNow (signal);
}
} // namespace calderinerender
