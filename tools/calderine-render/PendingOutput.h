#pragma once

#include "tools/calderine-render/DescriptorOutputStream.h"
#include "tools/calderine-render/DestinationPlan.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <string>

namespace calderinerender
{
// Where the result goes, claimed before any work is done, so that an output the tool cannot
// write stops the run before anything is read or rendered. How it is written is decided by
// planDestination. A file, new or replaced, gets the result through a file of the tool's own
// without a name (in its folder, or in the temporary folder when a file is copied in place from a
// folder the user cannot write), which takes the whole result first: until it is complete an
// existing file stays untouched, and a run that ends early, crashes or is killed leaves nothing
// behind. Then it is put in place:
// - linked under a short temporary name, flushed to the disk, renamed over the destination and
//   the folder flushed (a new file, or a file replaced by rename);
// - or copied into the existing file itself: truncated, written and flushed (a file copied in
//   place). What fails midway leaves a partial file, as a shell's redirection would.
// Where the file system has no unnamed files, a named temporary file stands in, removed when
// the run ends early (a killed run leaves it).
class PendingOutput
{
public:
    // `path` as given ("-" for standard output); `shown` names it in messages. Fails with the
    // destination and the system's reason when it cannot be written.
    PendingOutput (const std::string& path, const juce::String& shown, bool standardOutputClosed);
    ~PendingOutput();

    PendingOutput (const PendingOutput&) = delete;
    PendingOutput& operator= (const PendingOutput&) = delete;

    // Whether the result goes to standard output, which then carries nothing else.
    bool isStandardOutput() const { return plan.standardOutput; }

    // The stream the result is written to, from its start and in order (a file of the tool's own
    // also takes a new position, for sizes written last).
    DescriptorOutputStream& stream() { return *output; }

    // Puts the complete result in place of the destination, after the whole result has been
    // written and the stream's status checked.
    void commit();

    [[noreturn]] void failToWrite (int error) const;
    [[noreturn]] void failToWrite (const juce::String& reason) const;

private:
    void openUnfinished (const std::string& folder);
    void openForCopyInPlace();
    bool linkUnnamed (const std::string& name) const;
    void renameIntoPlace();
    void copyIntoPlace();

    const juce::String shown;
    DestinationPlan plan;
    std::unique_ptr<DescriptorOutputStream> output;

    // The file of the tool's own that takes the result (or the stream's descriptor), the
    // destination's folder (held open, so that the names below are taken in it whatever happens
    // to the path meanwhile), and the named temporary file where one stands in for an unnamed one,
    // with its folder.
    int descriptor = -1;
    int folder = -1;
    int inPlace = -1; // the existing file, open for writing, when it is copied in place
    int temporaryFolder = -1;
    std::string namedTemporary;
    bool committed = false;
};
} // namespace calderinerender
