#pragma once

#include <juce_core/juce_core.h>

namespace calderinerender
{
// What ends a run: one line for the user, printed by main after "calderine-render: ".
struct Failure
{
    juce::String message;
};

[[noreturn]] inline void fail (const juce::String& message)
{
    throw Failure { message };
}
} // namespace calderinerender
