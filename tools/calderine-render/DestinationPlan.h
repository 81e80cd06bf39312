#pragma once

#include <juce_core/juce_core.h>

#include <sys/stat.h>

#include <string>

namespace calderinerender
{
// How the result will reach what --out names, decided before anything is read or rendered, as a
// shell's redirection and cp would have it:
// - `stream`: anything that is not a regular file (a FIFO, a character device such as /dev/null,
//   standard output as "-" or by any name of it) is written into in order and never replaced.
// - `create`: a name that does not exist yet (or a dangling symbolic link's target) gets the
//   finished result linked into place.
// - `rename`: an existing regular file (a symbolic link's target) is replaced by the finished
//   result renamed over it, when nothing the file is would be lost by that. The result must still
//   be given the file's owner, group, permission bits and extended attributes (see FileIdentity.h);
//   where it cannot be, it is copied in place instead.
// - `copyInPlace`: an existing regular file that a rename would change or could not replace is
//   overwritten with the finished result: it has more than one name, its folder does not let the
//   user replace it (a folder the user cannot write, an append-only or immutable folder, a sticky
//   folder and another's file), or something is mounted over it.
// A destination that can be written neither way is refused with the system's reason: a folder,
// a name ending in "/", a name the folder cannot take, a write-protected or append-only file,
// standard output when it was closed.
struct DestinationPlan
{
    enum class Way
    {
        stream,
        create,
        rename,
        copyInPlace,
    };

    Way way = Way::stream;

    // `stream`: the descriptor to write into, whether it is the plan's own to close, and whether
    // it is standard output (which then carries the result alone).
    int descriptor = -1;
    bool ownsDescriptor = false;
    bool standardOutput = false;

    // The others: the file's folder and its name there, links followed, with the folder open (the
    // plan's own, for the names to be taken in it whatever happens to the path meanwhile); whether
    // the user may replace files in that folder; and, for an existing file, what it is.
    std::string folder;
    std::string name;
    int folderDescriptor = -1;
    bool folderLetsReplace = false;
    struct stat existing {};
};

// Decides for `path` as given ("-" for standard output), called `shown` in messages. Fails with
// "cannot write <shown>: <reason>" when the destination cannot be written.
DestinationPlan planDestination (const std::string& path, const juce::String& shown, bool standardOutputClosed);

// How the existing regular file `name` (whose status is `status`) in the folder open at `folder`
// is written: `rename` or `copyInPlace`, by the rules above. Fails as planDestination does when
// the user may not write it. The first look at a destination and the last one before the result
// is put in place both ask this.
DestinationPlan::Way wayForExisting (int folder, const std::string& name, const struct stat& status,
                                     const juce::String& shown);

// "cannot write <shown>: <reason>", as the run's one line.
[[noreturn]] void failToWrite (const juce::String& shown, const juce::String& reason);
[[noreturn]] void failToWrite (const juce::String& shown, int error);
} // namespace calderinerender
