// libFuzzer harness for the preferences reader: every input becomes the content of a
// preferences file in a folder of this process's own, which the reader then reads.

#include "plugin/PreferencesFile.h"

#include <juce_events/juce_events.h>

#include <cstdint>
#include <fcntl.h>
#include <unistd.h>

namespace
{
// One folder per fuzzing process (libFuzzer's workers are processes), removed at exit.
struct ScratchFolder
{
    ScratchFolder() { folder.createDirectory(); }
    ~ScratchFolder() { folder.deleteRecursively(); }

    // In memory where there is such a file system: on a disk, rewriting a file each run waits
    // for the disk.
    const juce::File folder = (juce::File ("/dev/shm").isDirectory() ? juce::File ("/dev/shm")
                                                                     : juce::File::getSpecialLocation (juce::File::tempDirectory))
                                  .getChildFile ("calderine-preferences-fuzzer-" + juce::String (::getpid()));
};

juce::File preferencesFile()
{
    static const ScratchFolder scratch;
    return scratch.folder.getChildFile ("Calderine.settings");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    const auto file = preferencesFile();

    // Written in place rather than through the framework's replacing of files, which syncs each
    // file to the disk.
    const int fd = ::open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);

    if (fd < 0)
        return 0;

    const bool written = size == 0 || ::write (fd, data, size) == (ssize_t) size;
    ::close (fd);

    if (written)
        (void) preferences::readDefaultAppearance (file);

    return 0;
}
