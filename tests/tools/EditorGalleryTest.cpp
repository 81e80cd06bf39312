// calderine-editor-gallery, run as a user runs it: the real window at its three sizes in both
// appearances and, Serious at the smallest size, with the details pane open.

#include "harness/TemporaryConfigFolder.h"
#include "tests/support/ProgramRun.h"
#include "tests/tools/PictureChecks.h"

#include <gtest/gtest.h>

namespace
{
// Runs the gallery tool against a private config folder and checks the pictures it writes.
TEST (EditorGallery, RendersTheWindowAtEverySizeInBothAppearances)
{
    testsupport::TemporaryConfigFolder folder;
    // The 120000 ms limit stops a hung tool from stalling the suite.
    const auto result = testsupport::runProgram ({ CALDERINE_EDITOR_GALLERY_TOOL, folder.root().getFullPathName() }, 120000);
    ASSERT_EQ (result.exitCode, 0) << (result.out + result.err);

    const auto picture = [&folder] (const char* name) { return juce::ImageFileFormat::loadFrom (folder.root().getChildFile (name)); };

    // Each pair is the same size in the two appearances, so every comparison runs at equal scale.
    const std::pair<const char*, const char*> pairs[] { { "editor-fun-728x546.png", "editor-serious-728x546.png" },
                                                        { "editor-fun-900x675.png", "editor-serious-900x675.png" },
                                                        { "editor-fun-1448x1086.png", "editor-serious-1448x1086.png" } };
    for (const auto& [funName, seriousName] : pairs)
    {
        const auto fun = picture (funName), serious = picture (seriousName);
        ASSERT_TRUE (fun.isValid()) << funName << "\n" << (result.out + result.err);
        ASSERT_TRUE (serious.isValid()) << seriousName;
        // Checks 4:3 without rounding, e.g. 728 × 3 = 546 × 4 = 2184.
        EXPECT_EQ (fun.getWidth() * 3, fun.getHeight() * 4) << funName;
        EXPECT_EQ (fun.getBounds(), serious.getBounds()) << seriousName;
        EXPECT_GT (picturechecks::varied (fun), 0.2) << funName;
        EXPECT_GT (picturechecks::varied (serious), 0.2) << seriousName;
        EXPECT_GT (picturechecks::differentShare (fun, serious), 1.0 / 3.0) << funName << " and " << seriousName << " look alike";
    }

    // The open pane covers its place, (804, 212, 576, 700) in design units, and nothing else.
    const auto closed = picture ("editor-serious-728x546.png"), open = picture ("editor-serious-728x546-details.png");
    ASSERT_TRUE (open.isValid());
    ASSERT_EQ (open.getBounds(), closed.getBounds());
    // The pane is the design rectangle scaled by 728 / 1448: 804, 212, 576 and 700 become about
    // 404, 107, 290 and 352.
    const juce::Rectangle<int> pane { 404, 107, 290, 352 }, header { 0, 0, 400, 100 };
    // The low threshold of 12 counts even small colour changes inside the pane.
    EXPECT_GT (picturechecks::differentShare (closed.getClippedImage (pane), open.getClippedImage (pane), 12), 0.5);
    // The header must stay identical, which shows that opening the pane changes nothing outside
    // its place.
    EXPECT_EQ (picturechecks::differentShare (closed.getClippedImage (header), open.getClippedImage (header), 12), 0.0);

    EXPECT_TRUE (folder.root().getChildFile ("editor-gallery.png").existsAsFile());
}
} // namespace
