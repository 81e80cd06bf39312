#include "tools/calderine-render/DescriptorInputStream.h"

#include "tools/calderine-render/Failure.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace calderinerender
{
DescriptorInputStream::DescriptorInputStream (int ownedDescriptor, juce::int64 lengthToUse)
    : descriptor (ownedDescriptor), length (lengthToUse)
{
}

DescriptorInputStream::~DescriptorInputStream()
{
    ::close (descriptor);
}

bool DescriptorInputStream::setPosition (juce::int64 newPosition)
{
    position = juce::jlimit ((juce::int64) 0, length, newPosition);
    return true;
}

int DescriptorInputStream::read (void* destination, int bytes)
{
    auto* next = static_cast<char*> (destination);
    const auto wanted = (int) std::min<juce::int64> (juce::jmax (0, bytes), length - position);
    int done = 0;

    while (done < wanted)
    {
        const auto got = ::pread (descriptor, next + done, (size_t) (wanted - done), (off_t) position);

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

std::unique_ptr<DescriptorInputStream> openRegularFile (const juce::String& path, const juce::String& name)
{
    // Without O_NONBLOCK, opening a FIFO waits for a writer that may never come.
    const auto descriptor = ::open (path.toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);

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
} // namespace calderinerender
