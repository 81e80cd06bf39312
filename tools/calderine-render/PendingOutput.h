#pragma once

#include <juce_core/juce_core.h>

namespace calderinerender
{
// The result file, claimed before any work is done: a temporary file is created next to the
// destination at once, so a folder that is missing or not writable, or a destination that is
// a folder, stops the run before anything is read or rendered. The result is written into the
// temporary file and moved into place only when complete; until then an existing destination
// stays untouched, and the temporary file is removed if the run ends early.
class PendingOutput
{
public:
    // Fails with the destination's path and the system's reason when it cannot be written.
    explicit PendingOutput (const juce::File& destination);

    // The file to write the result into.
    juce::File file() const { return temporary.getFile(); }

    // Moves the complete result into place.
    void commit();

private:
    juce::File destination;
    juce::TemporaryFile temporary;
};
} // namespace calderinerender
