#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include "harness/XWindowManagerAtoms.h"

// Test binaries that touch JUCE's message or GUI classes need the framework initialised for
// the whole run; every JUCE object a test creates is gone before the initialiser is.
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);

    // Tests that put windows on the desktop run on a bare X server.
    calderinex11::ensureWindowManagerAtoms();

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juceInit;
        result = RUN_ALL_TESTS();
    }
    return result;
}
