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
} // namespace

PendingOutput::PendingOutput (const juce::File& destinationToUse)
    : destination (destinationToUse),
      temporary (destinationToUse)
{
    if (destination.isDirectory())
        failToWrite (destination, EISDIR);

    // Created here and now (never over an existing file), so the answer is the system's own.
    const int descriptor = ::open (temporary.getFile().getFullPathName().toRawUTF8(),
                                   O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);

    if (descriptor < 0)
        failToWrite (destination, errno);

    ::close (descriptor);
}

void PendingOutput::commit()
{
    if (std::rename (temporary.getFile().getFullPathName().toRawUTF8(), destination.getFullPathName().toRawUTF8()) != 0)
        failToWrite (destination, errno);
}
} // namespace calderinerender
