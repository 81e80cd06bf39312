#include "tools/calderine-render/DescriptorOutputStream.h"

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <unistd.h>

namespace calderinerender
{
bool DescriptorOutputStream::setPosition (juce::int64 newPosition)
{
    if (newPosition == position)
        return true;

    if (! canGoBack || status.failed() || ::lseek (descriptor, (off_t) newPosition, SEEK_SET) != (off_t) newPosition)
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
