// libFuzzer harness for the preferences reader: every input becomes the content of a
// preferences file in a folder of this process's own, which the reader then reads.

#include "plugin/PreferencesFile.h"

#include <juce_events/juce_events.h>

#include <cstdint>
#include <unistd.h>

namespace
{
// One folder per fuzzing process (libFuzzer's workers are processes), removed at exit.
struct ScratchFolder
{
    ScratchFolder() { folder.createDirectory(); }
    ~ScratchFolder() { folder.deleteRecursively(); }

    const juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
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

    if (file.replaceWithData (data, size))
        (void) preferences::readDefaultAppearance (file);

    return 0;
}
