#include "tools/calderine-render/DescriptorOutputStream.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace calderinerender
{
std::unique_ptr<DescriptorOutputStream> DescriptorOutputStream::fromWhereItStands (int descriptor)
{
    struct stat status {};
    const auto flags = ::fcntl (descriptor, F_GETFL);
    const bool regular = ::fstat (descriptor, &status) == 0 && S_ISREG (status.st_mode);
    const auto start = regular && flags >= 0 && (flags & O_APPEND) == 0 ? ::lseek (descriptor, 0, SEEK_CUR) : (off_t) -1;

    return std::make_unique<DescriptorOutputStream> (descriptor, start >= 0, start >= 0 ? (juce::int64) start : 0);
}

bool DescriptorOutputStream::setPosition (juce::int64 newPosition)
{
    if (newPosition == position)
        return true;

    const auto at = (off_t) (start + newPosition);

    if (! canGoBack || newPosition < 0 || status.failed() || ::lseek (descriptor, at, SEEK_SET) != at)
        return false;

    position = newPosition;
    return true;
}

bool DescriptorOutputStream::write (const void* data, size_t bytes)
{
    if (status.failed())
        return false;

    const auto* next = static_cast<const char*> (data);

    while (bytes > 0)
    {
        const auto written = ::write (descriptor, next, bytes);

        if (written < 0 && errno == EINTR)
            continue;

        // A pipe or terminal left non-blocking by whoever shares it: wait until it takes more.
        if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
        {
            pollfd ready { descriptor, POLLOUT, 0 };
            ::poll (&ready, 1, -1);
            continue;
        }

        if (written <= 0)
        {
            // A write that takes nothing without an error has run into a limit the system does
            // not name here; it is a full disk, as far as the user can tell.
            status = juce::Result::fail (std::strerror (written < 0 ? errno : ENOSPC));
            return false;
        }

        next += written;
        bytes -= (size_t) written;
        position += written;
    }

    return true;
}
} // namespace calderinerender
