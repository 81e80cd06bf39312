#pragma once

#include "tools/calderine-render/DescriptorOutputStream.h"

#include <juce_core/juce_core.h>

#include <sys/stat.h>

#include <memory>
#include <string>

namespace calderinerender
{
// Where the result goes, claimed before any work is done, so that an output the tool cannot
// write stops the run before anything is read or rendered. What happens depends on what the path
// names, as with a shell's redirection:
// - a regular file, or a name that does not exist yet: the result is written into a file without
//   a name in the same folder and put in place of the destination only when complete (linked
//   under a short temporary name, flushed to the disk, renamed over the destination, and the
//   folder flushed), so until then an existing file stays untouched, and a run that ends early,
//   crashes or is killed leaves nothing behind. An existing file keeps its permission bits; a
//   write-protected one is refused. Where the file system has no unnamed files, a named temporary
//   file beside the destination stands in, removed when the run ends early (a killed run leaves it).
// - a symbolic link: the same for the file it points to (a dangling link's target is created);
//   the link stays.
// - anything else (a FIFO, a character device such as /dev/null, standard output as "-" or by
//   any name of it): the result is written into it in order and nothing is ever replaced.
// - a folder, or a path ending in "/": refused.
class PendingOutput
{
public:
    // `path` as given ("-" for standard output); `shown` names it in messages. Fails with the
    // destination and the system's reason when it cannot be written.
    PendingOutput (const juce::String& path, const juce::String& shown);
    ~PendingOutput();

    PendingOutput (const PendingOutput&) = delete;
    PendingOutput& operator= (const PendingOutput&) = delete;

    // Whether the result goes to standard output, which then carries nothing else.
    bool isStandardOutput() const { return standardOutput; }

    // The stream the result is written to, from its start and in order.
    DescriptorOutputStream& stream() { return *output; }

    // Puts the complete result in place of the destination (for a file replaced), after the
    // whole result has been written and the stream's status checked.
    void commit();

    [[noreturn]] void failToWrite (int error) const;
    [[noreturn]] void failToWrite (const juce::String& reason) const;

private:
    void claimStream (int descriptor, bool owned);
    void claimReplacement (const std::string& target, const struct stat* existing);
    bool linkUnnamed (const std::string& name) const;

    const juce::String shown;
    int descriptor = -1;
    bool ownsDescriptor = false;
    bool standardOutput = false;
    std::unique_ptr<DescriptorOutputStream> output;

    // A file replaced: its folder (held open, so the names below are taken in it whatever
    // happens to the path meanwhile), its name there, and the named temporary file where one
    // stands in for an unnamed one.
    bool replaces = false;
    int folder = -1;
    std::string folderPath;
    std::string finalName;
    std::string namedTemporary;
    bool committed = false;
};
} // namespace calderinerender
