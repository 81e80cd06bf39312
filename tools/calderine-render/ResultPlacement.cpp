#include "tools/calderine-render/ResultPlacement.h"

#include "tools/calderine-render/DestinationPlan.h"
#include "tools/calderine-render/StopSignals.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <vector>

namespace calderinerender
{
namespace
{
bool linkUnnamed (int result, int folder, const std::string& name)
{
    const auto viaProc = "/proc/self/fd/" + std::to_string (result);

    if (::linkat (AT_FDCWD, viaProc.c_str(), folder, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
        return true;

    // Without /proc, the descriptor itself can be linked by a process allowed to (root).
    return errno == ENOENT && ::linkat (result, "", folder, name.c_str(), AT_EMPTY_PATH) == 0;
}

void syncFolder (int folder)
{
    // A folder that cannot be opened for reading, or a file system that does not flush folders,
    // is no reason to call a finished result a failure.
    const auto readable = ::openat (folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);

    if (readable >= 0)
    {
        ::fsync (readable);
        ::close (readable);
    }
}

// The room the file still needs to hold `length` bytes, beyond the blocks it has.
bool freeSpaceHolds (int file, const struct stat& status, off_t length)
{
    struct statvfs space {};

    if (::fstatvfs (file, &space) != 0)
        return true; // nothing to tell by: the writes will say

    const auto held = (off_t) status.st_blocks * 512;
    const auto needed = length > held ? length - held : 0;
    const auto blocks = ::geteuid() == 0 ? space.f_bfree : space.f_bavail;
    return (unsigned long long) needed <= (unsigned long long) blocks * space.f_frsize;
}

// Lets go of what a reservation that failed took past the file's end, and gives the file back
// the modification time it had: its content never changed.
void release (int file, const struct stat& before)
{
    ::ftruncate (file, before.st_size);
    const struct timespec times[2] { { 0, UTIME_OMIT }, before.st_mtim };
    ::futimens (file, times);
}

void reserve (int file, const struct stat& before, off_t length, const juce::String& shown)
{
    if (length <= 0 || ::fallocate (file, FALLOC_FL_KEEP_SIZE, 0, length) == 0)
        return;

    const auto error = errno;

    if (error == EOPNOTSUPP || error == ENOSYS)
    {
        if (! freeSpaceHolds (file, before, length))
            failToWrite (shown, ENOSPC);

        return;
    }

    release (file, before);
    failToWrite (shown, error);
}
} // namespace

void linkIntoPlace (int result, int folder, const std::string& name, bool replacing, NamedTemporary& named,
                    const juce::String& shown)
{
    if (named.exists())
    {
        if (::renameat (folder, named.name().c_str(), folder, name.c_str()) != 0)
            failToWrite (shown, errno);

        named.release();
    }
    else if (! replacing)
    {
        // A link never replaces: a file that took the name meanwhile is not lost.
        if (! linkUnnamed (result, folder, name))
            failToWrite (shown, errno);
    }
    else
    {
        // Linked under a temporary name first: a link cannot replace an existing destination, a
        // rename can, in one step.
        std::string complete;

        for (int attempt = 0;; ++attempt)
        {
            complete = temporaryName ("");

            if (linkUnnamed (result, folder, complete))
                break;

            if (errno != EEXIST || attempt == 10)
                failToWrite (shown, errno);
        }

        if (::renameat (folder, complete.c_str(), folder, name.c_str()) != 0)
        {
            const auto error = errno;
            ::unlinkat (folder, complete.c_str(), 0);
            failToWrite (shown, error);
        }
    }

    syncFolder (folder);
}

void copyIntoPlace (int result, int existing, const juce::String& shown)
{
    struct stat made {}, before {};

    if (::fstat (result, &made) != 0 || ::fstat (existing, &before) != 0)
        failToWrite (shown, errno);

    const auto length = made.st_size;
    reserve (existing, before, length, shown);

    HeldStopSignals held;
    std::vector<char> buffer (1 << 18);

    for (off_t at = 0; at < length;)
    {
        const auto got = ::pread (result, buffer.data(), buffer.size(), at);

        if (got < 0 && errno == EINTR)
            continue;

        if (got <= 0)
            failToWrite (shown, got < 0 ? errno : EIO);

        for (ssize_t done = 0; done < got;)
        {
            const auto written = ::pwrite (existing, buffer.data() + done, (size_t) (got - done), at + done);

            if (written < 0 && errno == EINTR)
                continue;

            if (written <= 0)
                failToWrite (shown, written < 0 ? errno : ENOSPC);

            done += written;
        }

        at += got;
    }

    if (::ftruncate (existing, length) != 0 || ::fsync (existing) != 0)
        failToWrite (shown, errno);
}
} // namespace calderinerender
