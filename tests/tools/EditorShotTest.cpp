// calderine-editor-shot, run as a user runs it, on the X display the tests run under: the
// plug-in's window opens at its default size, answers a size request with a 4:3 size of its
// own, and shows a picture before and after a Serious state is loaded.

#include "harness/TemporaryConfigFolder.h"
#include "tests/support/ProgramRun.h"
#include "tests/tools/PictureChecks.h"

#include <gtest/gtest.h>

namespace
{
TEST (EditorShot, OpensResizesAndSwitchesToSerious)
{
    testsupport::TemporaryConfigFolder folder;
    const auto result = testsupport::runProgram ({ CALDERINE_EDITOR_SHOT_TOOL, "--plugin", CALDERINE_VST3_BUNDLE, "--out",
                                                   folder.root().getFullPathName() },
                                                 120000);
    ASSERT_EQ (result.exitCode, 0) << (result.out + result.err);
    EXPECT_TRUE (result.out.contains ("opened at 900 x 675")) << (result.out + result.err);

    const auto answer = result.out.fromFirstOccurrenceOf ("accepted ", false, false).upToFirstOccurrenceOf ("\n", false, false);
    const int width = answer.upToFirstOccurrenceOf (" x ", false, false).getIntValue();
    const int height = answer.fromFirstOccurrenceOf (" x ", false, false).getIntValue();
    EXPECT_GT (width, 0) << (result.out + result.err);
    // 4:3 to the nearest pixel: a height that is no multiple of 3 has no exact 4:3 width.
    EXPECT_NEAR (width, height * 4.0 / 3.0, 1.0) << "the window keeps 4:3: " << answer;

    const auto opened = juce::ImageFileFormat::loadFrom (folder.root().getChildFile ("calderine-editor-opened.png"));
    const auto serious = juce::ImageFileFormat::loadFrom (folder.root().getChildFile ("calderine-editor-serious.png"));
    ASSERT_TRUE (opened.isValid());
    ASSERT_TRUE (serious.isValid());
    EXPECT_EQ (opened.getBounds().toString(), "0 0 900 675");
    EXPECT_EQ (serious.getBounds(), juce::Rectangle<int> (width, height)) << serious.getBounds().toString();

    EXPECT_GT (picturechecks::varied (opened), 0.01) << "the opened window shows a picture";
    EXPECT_GT (picturechecks::varied (serious), 0.01) << "the Serious window shows a picture";

    EXPECT_GT (picturechecks::differentShare (opened, serious), 1.0 / 3.0) << "Fun and Serious look alike";
}
} // namespace
