#include "tools/calderine-render/PendingOutput.h"

#include "tools/calderine-render/Failure.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace calderinerender
{
namespace
{
[[noreturn]] void failToWrite (const juce::File& destination, int error)
{
    fail ("cannot write " + destination.getFullPathName() + ": " + juce::String (std::strerror (error)));
}

// A name beside the destination that nothing has yet, as juce::TemporaryFile picks one
// ("out_temp1a2b3c.wav" for "out.wav").
juce::File temporaryNameFor (const juce::File& destination)
{
    return juce::TemporaryFile (destination).getFile();
}

// File systems without unnamed files answer one of these (an old kernel takes the flags for a
// folder opened for writing).
bool lacksUnnamedFiles (int error)
{
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

// Gives the unnamed file open as `descriptor` the name `name`; false (with errno) when it cannot.
bool linkUnnamed (int descriptor, const juce::File& name)
{
    const auto path = name.getFullPathName().toRawUTF8();
    const auto viaProc = "/proc/self/fd/" + juce::String (descriptor);

    if (::linkat (AT_FDCWD, viaProc.toRawUTF8(), AT_FDCWD, path, AT_SYMLINK_FOLLOW) == 0)
        return true;

    // Without /proc, the descriptor itself can be linked by a process allowed to (root).
    return errno == ENOENT && ::linkat (descriptor, "", AT_FDCWD, path, AT_EMPTY_PATH) == 0;
}
} // namespace

PendingOutput::PendingOutput (const juce::File& destinationToUse)
    : destination (destinationToUse)
{
    if (destination.isDirectory())
        failToWrite (destination, EISDIR);

    const auto folder = destination.getParentDirectory().getFullPathName();

    // Created here and now, so the answer is the system's own; the mode is that of any new file
    // (0666 less the umask).
    descriptor = ::open (folder.toRawUTF8(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);

    if (descriptor < 0 && lacksUnnamedFiles (errno))
    {
        named = temporaryNameFor (destination);
        descriptor = ::open (named.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);

        if (descriptor < 0)
            named = juce::File();
    }

    if (descriptor < 0)
        failToWrite (destination, errno);
}

PendingOutput::~PendingOutput()
{
    ::close (descriptor);

    if (named != juce::File() && ! committed)
        ::unlink (named.getFullPathName().toRawUTF8());
}

std::unique_ptr<DescriptorOutputStream> PendingOutput::createStream() const
{
    return std::make_unique<DescriptorOutputStream> (descriptor);
}

void PendingOutput::commit()
{
    auto complete = named;

    if (complete == juce::File())
    {
        // Linked under a temporary name first: a link cannot replace an existing destination,
        // a rename can, in one step.
        for (int attempt = 0;; ++attempt)
        {
            complete = temporaryNameFor (destination);

            if (linkUnnamed (descriptor, complete))
                break;

            if (errno != EEXIST || attempt == 10)
                failToWrite (destination, errno);
        }
    }

    if (std::rename (complete.getFullPathName().toRawUTF8(), destination.getFullPathName().toRawUTF8()) != 0)
    {
        const auto error = errno;
        ::unlink (complete.getFullPathName().toRawUTF8());
        failToWrite (destination, error);
    }

    committed = true;
}
} // namespace calderinerender
