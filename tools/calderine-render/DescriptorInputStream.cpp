#include "tools/calderine-render/DescriptorInputStream.h"

#include "tools/calderine-render/Failure.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace calderinerender
{
DescriptorInputStream::DescriptorInputStream (int ownedDescriptor, std::optional<juce::int64> fileLength,
                                              juce::int64 fileStart)
    : descriptor (ownedDescriptor), length (fileLength), start (fileStart)
{
}

DescriptorInputStream::~DescriptorInputStream()
{
    ::close (descriptor);
}

bool DescriptorInputStream::setPosition (juce::int64 newPosition)
{
    if (length)
    {
        position = juce::jlimit ((juce::int64) 0, *length, newPosition);
        return true;
    }

    char dropped[16384];

    while (position < newPosition)
    {
        const auto wanted = (int) std::min<juce::int64> ((juce::int64) sizeof (dropped), newPosition - position);

        if (readFromStream (dropped, wanted) < wanted)
            return false;
    }

    return position == newPosition;
}

int DescriptorInputStream::read (void* destination, int bytes)
{
    auto* next = static_cast<char*> (destination);

    if (! length)
        return readFromStream (next, juce::jmax (0, bytes));

    const auto wanted = (int) std::min<juce::int64> (juce::jmax (0, bytes), *length - position);
    int done = 0;

    while (done < wanted)
    {
        const auto got = ::pread (descriptor, next + done, (size_t) (wanted - done), (off_t) (start + position));

        if (got < 0 && errno == EINTR)
            continue;

        if (got <= 0)
        {
            lastError = got < 0 ? juce::String (std::strerror (errno))
                                : juce::String ("the file ends there, shorter than when it was opened");
            break;
        }

        done += (int) got;
        position += got;
    }

    return done;
}

// A pipe hands over what its writer has written so far: reads go on until the bytes wanted are
// there or the writer has closed its end.
int DescriptorInputStream::readFromStream (char* destination, int wanted)
{
    int done = 0;

    while (done < wanted && ! ended)
    {
        const auto got = ::read (descriptor, destination + done, (size_t) (wanted - done));

        if (got < 0 && errno == EINTR)
            continue;

        // Standard input left non-blocking by whoever shares it: wait until it has more.
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
        {
            pollfd ready { descriptor, POLLIN, 0 };
            ::poll (&ready, 1, -1);
            continue;
        }

        if (got <= 0)
        {
            if (got < 0)
                lastError = juce::String (std::strerror (errno));

            ended = true;
            break;
        }

        done += (int) got;
        position += got;
    }

    return done;
}

std::unique_ptr<DescriptorInputStream> openRegularFile (const std::string& path, const juce::String& name)
{
    // Without O_NONBLOCK, opening a FIFO waits for a writer that may never come.
    const auto descriptor = ::open (path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);

    if (descriptor < 0)
    {
        if (errno == ENOENT)
            fail ("input file not found: " + name);

        fail ("cannot read input file: " + name + " (" + juce::String (std::strerror (errno)) + ")");
    }

    struct stat status {};

    if (::fstat (descriptor, &status) != 0 || ! S_ISREG (status.st_mode))
    {
        ::close (descriptor);
        fail ("the input is not a regular file: " + name);
    }

    return std::make_unique<DescriptorInputStream> (descriptor, (juce::int64) status.st_size);
}

std::unique_ptr<DescriptorInputStream> openStandardInput (bool wasClosed)
{
    if (wasClosed)
        fail ("cannot read standard input: it is closed");

    // A descriptor of its own, so that the stream's closing leaves standard input to the process.
    const auto descriptor = ::fcntl (STDIN_FILENO, F_DUPFD_CLOEXEC, 3);

    if (descriptor < 0)
        fail ("cannot read standard input (" + juce::String (std::strerror (errno)) + ")");

    struct stat status {};

    if (::fstat (descriptor, &status) == 0)
    {
        if (S_ISDIR (status.st_mode))
        {
            ::close (descriptor);
            fail ("cannot read standard input: it is a folder");
        }

        // A file redirected in (`--in - < song.wav`) can be read as the file it is: its chunks in
        // any order, its length known. It starts where standard input stands, which a script may
        // have moved by reading some of it first.
        if (S_ISREG (status.st_mode))
            if (const auto offset = ::lseek (descriptor, 0, SEEK_CUR); offset >= 0)
                return std::make_unique<DescriptorInputStream> (
                    descriptor, std::max<juce::int64> (0, (juce::int64) status.st_size - offset), (juce::int64) offset);
    }

    return std::make_unique<DescriptorInputStream> (descriptor, std::nullopt);
}
} // namespace calderinerender
