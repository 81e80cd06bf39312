// Pictures of the whole plug-in window over a fixed, repeatable run of its animation, and their
// comparison between two builds, to show that a change of how the window paints left what it
// paints alone.
//
//   calderine-window-frames record FOLDER          renders the run into FOLDER (PNG files)
//   calderine-window-frames compare BEFORE AFTER   per case: frames, differing pixels, largest
//                                                  channel difference; exits 1 when a pixel
//                                                  differs by more than 2 of 255 or a frame is
//                                                  missing or of another size

#include "tools/window-frames/FrameComparison.h"
#include "tools/window-frames/FrameRecording.h"

#include <juce_events/juce_events.h>

#include <iostream>

namespace
{
int usage()
{
    std::cerr << "usage: calderine-window-frames record FOLDER\n"
                 "       calderine-window-frames compare BEFORE_FOLDER AFTER_FOLDER\n";
    return 2;
}

juce::File folderArgument (const char* path)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile (path);
}
} // namespace

int main (int argc, char** argv)
{
    const juce::String command = argc > 1 ? argv[1] : "";

    if (command == "record" && argc == 3)
    {
        juce::ScopedJuceInitialiser_GUI framework;
        const auto written = windowframes::recordFrames (folderArgument (argv[2]));
        if (written < 0)
            return 1;
        std::cout << written << " frames in " << folderArgument (argv[2]).getFullPathName() << "\n";
        return 0;
    }

    if (command == "compare" && argc == 4)
    {
        juce::ScopedJuceInitialiser_GUI framework;
        return windowframes::compareFrames (folderArgument (argv[2]), folderArgument (argv[3])) ? 0 : 1;
    }

    return usage();
}
