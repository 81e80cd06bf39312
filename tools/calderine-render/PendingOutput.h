#pragma once

#include "tools/calderine-render/DescriptorOutputStream.h"
#include "tools/calderine-render/DestinationPlan.h"
#include "tools/calderine-render/NamedTemporary.h"
#include "tools/calderine-render/OwnedDescriptor.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <string>

namespace calderinerender
{
// Where the result goes, claimed before any work is done, so that an output the tool cannot
// write stops the run before anything is read or rendered. How it is written is decided by
// planDestination. A file, new or replaced, gets the result through a file of the tool's own
// without a name (in its folder, or in the temporary folder when a file is copied in place from a
// folder that does not let the user replace it), which takes the whole result first: until it is
// complete an existing file stays untouched, and a run that ends early, crashes or is killed
// leaves nothing behind. Then the destination is looked at again, by the same rules as at first
// (it may have gained a link, another owner or attributes meanwhile, or stopped being a regular
// file), and the result put in place (see ResultPlacement.h). Where the file system has no
// unnamed files, a named temporary file stands in (see NamedTemporary.h).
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

    // The stream the result is written to, from its start and in order (a file of the tool's own,
    // or standard output redirected into a file, also takes a new position, for sizes written last).
    DescriptorOutputStream& stream() { return *output; }

    // Puts the complete result in place of the destination, after the whole result has been
    // written and the stream's status checked.
    void commit();

    [[noreturn]] void failToWrite (int error) const;
    [[noreturn]] void failToWrite (const juce::String& reason) const;

private:
    void openUnfinished (const std::string& folder);
    void openForCopyInPlace();
    void lookAgain();

    const juce::String shown;
    DestinationPlan plan;

    // The destination's folder (held open, so that the names below are taken in it whatever
    // happens to the path meanwhile); the folder of the file of the tool's own and that file; the
    // named temporary file where one stands in for an unnamed one; the existing file, open for
    // writing, when it is copied in place.
    OwnedDescriptor folder;
    OwnedDescriptor temporaryFolder;
    OwnedDescriptor unfinished;
    NamedTemporary named;
    OwnedDescriptor inPlace;

    // A stream's descriptor, when the plan owns it.
    OwnedDescriptor streamDescriptor;
    std::unique_ptr<DescriptorOutputStream> output;
};
} // namespace calderinerender
