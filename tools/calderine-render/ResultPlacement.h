#pragma once

#include "tools/calderine-render/NamedTemporary.h"

#include <juce_core/juce_core.h>

#include <string>

namespace calderinerender
{
// Puts a complete result, written whole into a file of the tool's own, in place of the
// destination. Each fails with "cannot write <shown>: <reason>".

// Gives the result open at `result`, already flushed to the disk, the name `name` in the folder
// open at `folder`, and flushes the folder, so that a power loss leaves the old file or the new
// one, never an empty one. An unnamed result is linked under the name where
// nothing has it (never replacing what came meanwhile), or under a temporary name renamed over
// the existing file; a named temporary (`named`) is renamed into place.
void linkIntoPlace (int result, int folder, const std::string& name, bool replacing, NamedTemporary& named,
                    const juce::String& shown);

// Overwrites the existing file open for writing at `existing` with the result open at `result`,
// so that every name the file has gets it. Nothing of the file is touched until the whole
// result's room is reserved in it, past its end (or, where the file system cannot reserve room,
// until the free space is seen to hold it): a result that does not fit leaves the file as it was,
// with the system's reason. Then the result is written over it from the start, the file cut to
// the result's length and flushed, with stop signals held, so that no interrupt leaves half of
// it.
void copyIntoPlace (int result, int existing, const juce::String& shown);
} // namespace calderinerender
