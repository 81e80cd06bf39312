/*
 * Creates the tool's temporary file beside a destination under a random name and keeps it
 * registered for removal while it exists. An empty name_ means there is nothing to remove: release
 * empties it after the file is put in place, and otherwise the destructor deregisters and unlinks
 * it.
 */
#include "tools/calderine-render/NamedTemporary.h"

#include "tools/calderine-render/StopSignals.h"

#include <juce_core/juce_core.h>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace calderinerender
{
std::string temporaryName (const char* suffix)
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string name = "calderine-render-";

    // This gives 36 choices per letter, because sizeof also counts the terminating NUL.
    for (int i = 0; i < 8; ++i)
        name += letters[juce::Random::getSystemRandom().nextInt ((int) sizeof (letters) - 1)];

    return name + suffix;
}

NamedTemporary::~NamedTemporary()
{
    if (exists())
    {
        forgetOnStop();
        ::unlinkat (folder, name_.c_str(), 0);
    }
}

int NamedTemporary::create (int folderToUse)
{
    folder = folderToUse;

    // Made and registered with stop signals held: a stop in between would leave it behind.
    HeldStopSignals held;

    for (int attempt = 0; attempt < 10; ++attempt)
    {
        auto name = temporaryName (".part");
        // O_EXCL makes a name that is already taken fail with EEXIST instead of opening another
        // file. Only that error is retried, up to ten names, and after ten collisions errno is
        // left as EEXIST.
        const auto descriptor = ::openat (folder, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);

        if (descriptor >= 0)
        {
            name_ = std::move (name);
            removeOnStop (folder, name_.c_str());
            return descriptor;
        }

        if (errno != EEXIST)
            break;
    }

    return -1;
}

void NamedTemporary::release()
{
    forgetOnStop();
    name_.clear();
}
} // namespace calderinerender
