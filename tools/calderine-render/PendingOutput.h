#pragma once

#include "tools/calderine-render/DescriptorOutputStream.h"

#include <juce_core/juce_core.h>

#include <memory>

namespace calderinerender
{
// The result file, claimed before any work is done: a file without a name is opened in the
// destination's folder at once, so a folder that is missing or not writable, or a destination
// that is a folder, stops the run before anything is read or rendered. The result is written into
// it and linked into place only when complete (under a temporary name first, then renamed over
// the destination), so until then an existing destination stays untouched, and a run that ends
// early, crashes or is killed leaves nothing behind: the system frees the unnamed file. Where the
// file system has no unnamed files, a named temporary file beside the destination stands in,
// removed when the run ends early (a killed run leaves it).
class PendingOutput
{
public:
    // Fails with the destination's path and the system's reason when it cannot be written.
    explicit PendingOutput (const juce::File& destination);
    ~PendingOutput();

    PendingOutput (const PendingOutput&) = delete;
    PendingOutput& operator= (const PendingOutput&) = delete;

    // A stream that writes the result from its start.
    std::unique_ptr<DescriptorOutputStream> createStream() const;

    // Puts the complete result in place of the destination.
    void commit();

private:
    juce::File destination;
    int descriptor = -1;
    juce::File named; // the named temporary file, where it stands in for an unnamed one
    bool committed = false;
};
} // namespace calderinerender
