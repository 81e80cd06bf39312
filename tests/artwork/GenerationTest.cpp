/*
 * Runs the artwork generator as a separate process and checks what it leaves behind. A full run
 * into a fresh temporary folder must reproduce every catalogued image byte for byte. Runs with a
 * blocked image, an output folder that cannot be made, or an unknown image name must end with a
 * nonzero exit code and a message in the captured output. TemporaryFolder gives each test an empty
 * folder, and runGenerator passes that folder, optionally followed by image names, as the
 * generator's arguments.
 */
#include "tests/support/ArtworkTestSupport.h"

#include <gtest/gtest.h>

namespace
{
    struct Run
    {
        int exitCode;
        juce::String output;
    };

    // Starts the program at CALDERINE_ARTGEN_PATH with the given arguments. If the process cannot
    // start, the result is exit code -1 with the command line as the output. The output is read to
    // its end before the 60-second wait for the exit code.
    Run runGenerator (const juce::StringArray& arguments)
    {
        juce::ChildProcess process;
        juce::StringArray command { CALDERINE_ARTGEN_PATH };
        command.addArray (arguments);

        if (! process.start (command))
            return { -1, "could not start " + command.joinIntoString (" ") };

        auto output = process.readAllProcessOutput();
        process.waitForProcessToFinish (60000);
        return { (int) process.getExitCode(), output };
    }

    struct TemporaryFolder
    {
        // createTempFile only picks an unused name; the constructor turns it into a directory, and
        // the destructor deletes it even when an ASSERT ends the test early.
        juce::File folder = juce::File::createTempFile ("calderine-artgen");
        TemporaryFolder() { folder.createDirectory(); }
        ~TemporaryFolder() { folder.deleteRecursively(); }
    };
}

TEST (ArtworkGeneration, ARunGivesTheCatalogueBytesAgain)
{
    // The build's run made the catalogue; this second run, in another process, must give
    // the same bytes for every image.
    TemporaryFolder temp;
    auto run = runGenerator ({ temp.folder.getFullPathName() });
    ASSERT_EQ (run.exitCode, 0) << run.output;

    for (auto& e : artworktest::entries())
    {
        SCOPED_TRACE (e.fileName);
        juce::MemoryBlock written;
        ASSERT_TRUE (temp.folder.getChildFile (e.fileName).loadFileAsData (written));
        ASSERT_EQ (written.getSize(), (size_t) e.size);
        EXPECT_EQ (std::memcmp (written.getData(), *e.data, (size_t) e.size), 0);
    }

    // Nothing else is left behind in the folder.
    EXPECT_EQ (temp.folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 37);
}

TEST (ArtworkGeneration, FailsWithAMessageWhenAnImageCannotBeWritten)
{
    TemporaryFolder temp;

    // A folder standing where the image should go cannot be replaced by it.
    auto blocker = temp.folder.getChildFile ("button_bypass.png");
    ASSERT_TRUE (blocker.getChildFile ("inside").create());
    // The blocked image is named before one that can be written, so the later check on
    // readout_bezel.png shows that the run carries on after a failed write.
    auto run = runGenerator ({ temp.folder.getFullPathName(), "button_bypass.png", "readout_bezel.png" });
    EXPECT_NE (run.exitCode, 0);
    EXPECT_TRUE (run.output.contains ("cannot write " + blocker.getFullPathName())) << run.output;
    EXPECT_TRUE (temp.folder.getChildFile ("readout_bezel.png").existsAsFile());
    EXPECT_FALSE (temp.folder.getChildFile ("button_bypass.png.part").exists());

    // An output folder that cannot be made.
    auto file = temp.folder.getChildFile ("plain-file");
    ASSERT_TRUE (file.replaceWithText ("x"));
    run = runGenerator ({ file.getChildFile ("images").getFullPathName() });
    EXPECT_NE (run.exitCode, 0);
    EXPECT_TRUE (run.output.contains ("cannot create the folder")) << run.output;

    run = runGenerator ({ temp.folder.getFullPathName(), "no_such_image.png" });
    EXPECT_NE (run.exitCode, 0);
    EXPECT_TRUE (run.output.contains ("no image named no_such_image.png")) << run.output;
}
