/*
 * Checks where the editor places its children. For each width and appearance in the table, the
 * first test switches the appearance, sizes the window to that width by three quarters of it, and
 * compares every dial, readout, button and the pane against the expected rectangles and readout
 * font; the scene and the overlay must fill the editor. The second test reads the serious-knob
 * properties that each dial carries, in Serious and in Fun. The third checks that a zero width or
 * height moves no child and changes no property.
 */
#include "editor/KorvaneFonts.h"
#include "editor/KorvaneForegroundOverlay.h"
#include "scene/PlatformCharacterScene.h"
#include "tests/editor/EditorTestRig.h"

#include <array>
#include <vector>

using namespace editortest;
using R = juce::Rectangle<int>;

namespace
{
// Where every child lands, per window width and appearance. 900 and 728 were worked out apart
// from the code, from the design rectangles (each of x, y, w, h scaled in single precision and
// rounded alone, halves to even); at 1448 every rectangle is its design rectangle.
struct Layout
{
    // Window width in pixels; the height is derived as width * 3 / 4 in integer arithmetic, so
    // 1448 gives 1086, 900 gives 675 and 728 gives 546.
    int width;
    // True applies appearance 1 (Serious) and false applies appearance 0 (Fun), through
    // switchAppearance.
    bool serious;
    // Indexed the same way as dial (k), readout (k) and dialNames[k].
    std::array<R, 4> dials, readouts;
    // The pane's rectangle is the same in both appearances at each width.
    R bypass, details, pane;
    // Compared within 0.01, so two decimals are enough here.
    float readoutFontHeight;
};

// Each pair of entries shares a width, so the second setSize in a pair leaves the size unchanged.
// The Serious or Fun rectangles must therefore come from the appearance switch itself laying out
// the children.
const std::vector<Layout> layouts {
    { 1448, false,
      { R { 171, 859, 133, 132 }, { 676, 676, 102, 104 }, { 936, 862, 128, 125 }, { 1184, 860, 132, 130 } },
      { R { 177, 1000, 112, 35 }, { 665, 845, 118, 35 }, { 935, 1000, 118, 35 }, { 1188, 1000, 119, 35 } },
      { 1007, 39, 235, 57 }, { 1280, 50, 100, 35 }, { 804, 212, 576, 700 }, 27.0f },
    { 1448, true,
      { R { 98, 393, 254, 252 }, { 432, 393, 254, 252 }, { 764, 393, 254, 252 }, { 1092, 393, 254, 252 } },
      { R { 145, 692, 166, 66 }, { 476, 692, 167, 66 }, { 807, 692, 166, 66 }, { 1131, 692, 184, 66 } },
      { 1033, 85, 182, 71 }, { 1224, 85, 159, 71 }, { 804, 212, 576, 700 }, 40.0f },
    { 900, false,
      { R { 106, 534, 83, 82 }, { 420, 420, 63, 65 }, { 582, 536, 80, 78 }, { 736, 535, 82, 81 } },
      { R { 110, 622, 70, 22 }, { 413, 525, 73, 22 }, { 581, 622, 73, 22 }, { 738, 622, 74, 22 } },
      { 626, 24, 146, 35 }, { 796, 31, 62, 22 }, { 500, 132, 358, 435 }, 16.78f },
    { 900, true,
      { R { 61, 244, 158, 157 }, { 269, 244, 158, 157 }, { 475, 244, 158, 157 }, { 679, 244, 158, 157 } },
      { R { 90, 430, 103, 41 }, { 296, 430, 104, 41 }, { 502, 430, 103, 41 }, { 703, 430, 114, 41 } },
      { 642, 53, 113, 44 }, { 761, 53, 99, 44 }, { 500, 132, 358, 435 }, 24.86f },
    { 728, false,
      { R { 86, 432, 67, 66 }, { 340, 340, 51, 52 }, { 471, 433, 64, 63 }, { 595, 432, 66, 65 } },
      { R { 89, 503, 56, 18 }, { 334, 425, 59, 18 }, { 470, 503, 59, 18 }, { 597, 503, 60, 18 } },
      { 506, 20, 118, 29 }, { 644, 25, 50, 18 }, { 404, 107, 290, 352 }, 13.57f },
    { 728, true,
      { R { 49, 198, 128, 127 }, { 217, 198, 128, 127 }, { 384, 198, 128, 127 }, { 549, 198, 128, 127 } },
      { R { 73, 348, 83, 33 }, { 239, 348, 84, 33 }, { 406, 348, 83, 33 }, { 569, 348, 93, 33 } },
      { 519, 43, 92, 36 }, { 615, 43, 80, 36 }, { 404, 107, 290, 352 }, 20.11f },
};

// An empty fixture, so that these tests get their own suite name on EditorRig.
class EditorLayout : public EditorRig
{
};

TEST_F (EditorLayout, EveryChildAtEverySizeInBothAppearances)
{
    for (const auto& expected : layouts)
    {
        SCOPED_TRACE (juce::String (expected.width) + (expected.serious ? " Serious" : " Fun"));
        // The appearance is switched before the size is set; see the note on the table about
        // same-width pairs.
        switchAppearance (expected.serious ? 1 : 0);
        editor->setSize (expected.width, expected.width * 3 / 4);

        for (size_t k = 0; k < 4; ++k)
        {
            EXPECT_EQ (dial (k).getBounds(), expected.dials[k]) << dialNames[k];
            EXPECT_EQ (readout (k).getBounds(), expected.readouts[k]) << dialNames[k];
            const auto font = readout (k).getFont();
            // The same font height applies to all four readouts in a given row.
            EXPECT_NEAR (font.getHeight(), expected.readoutFontHeight, 0.01f) << dialNames[k];
            // Serious readouts use the live family without bold, and Fun readouts use their own
            // family in bold.
            if (expected.serious)
            {
                EXPECT_EQ (font.getTypefaceName(), korvanefonts::liveFamily());
                EXPECT_FALSE (font.isBold());
            }
            else
            {
                EXPECT_EQ (font.getTypefaceName(), korvanefonts::funReadoutFamily());
                EXPECT_TRUE (font.isBold());
            }
        }
        EXPECT_EQ (bypassButton().getBounds(), expected.bypass);
        EXPECT_EQ (detailsButton().getBounds(), expected.details);
        EXPECT_EQ (detailsPane().getBounds(), expected.pane);
        // The scene and the overlay cover the whole editor in both appearances, whatever the
        // width.
        EXPECT_EQ (childOfType<panicplatformview::PlatformCharacterScene> (*editor).getBounds(), editor->getLocalBounds());
        EXPECT_EQ (childOfType<KorvaneForegroundOverlay> (*editor).getBounds(), editor->getLocalBounds());
    }
}

TEST_F (EditorLayout, SeriousKnobCentreInTheDialsOwnPixels)
{
    // Dial 0 is read right after the switch, at whatever size the rig opened the editor.
    switchAppearance (1);
    const auto& properties = dial (0).getProperties();
    EXPECT_NEAR ((double) properties["seriousCentreX"], 77.60, 0.005);
    EXPECT_NEAR ((double) properties["seriousCentreY"], 75.48, 0.005);
    // The scale is held to 1e-7, so the same float constant can be reused in the Fun expectations
    // below.
    EXPECT_NEAR ((double) properties["seriousScale"], 0.62154698, 1e-7);
    EXPECT_EQ ((int) properties["seriousColumn"], 0);
    EXPECT_EQ ((double) properties["seriousPointerStart"], 49.0);
    EXPECT_EQ ((double) properties["seriousPointerEnd"], 88.0);

    // Kept in Fun too, computed from the Fun rectangles, so that they hold the moment Serious
    // is shown; column and pointer come from the dial's index.
    switchAppearance (0);
    const auto& tilt = dial (1).getProperties();
    // The expectation is a Fun coordinate times the scale, minus 420, computed in float. For X,
    // 558 × 0.62154698 ≈ 346.823, and minus 420 gives ≈ -73.177; for Y, 514 gives ≈ 319.475, and
    // minus 420 gives ≈ -100.525.
    EXPECT_NEAR ((double) tilt["seriousCentreX"], 558.0f * 0.62154698f - 420.0f, 0.005);
    EXPECT_NEAR ((double) tilt["seriousCentreY"], 514.0f * 0.62154698f - 420.0f, 0.005);
    // Dial 1 lands in column 1, and its pointer limits differ from dial 0's.
    EXPECT_EQ ((int) tilt["seriousColumn"], 1);
    EXPECT_EQ ((double) tilt["seriousPointerStart"], 34.0);
    EXPECT_EQ ((double) tilt["seriousPointerEnd"], 81.0);
}

TEST_F (EditorLayout, SizeZeroChangesNothing)
{
    // The bounds are recorded in child order; the loop below relies on the child list keeping that
    // order.
    std::vector<R> before;
    for (auto* c : editor->getChildren())
        before.push_back (c->getBounds());
    // A juce::var, compared as a var after the resizes.
    const auto centre = dial (2).getProperties()["seriousCentreX"];

    // Each call zeroes one dimension, so both the zero-width case and the zero-height case are
    // tried.
    editor->setSize (0, 675);
    editor->setSize (900, 0);

    size_t i = 0;
    for (auto* c : editor->getChildren())
        EXPECT_EQ (c->getBounds(), before[i++]) << c->getName();
    // The stored centre must not be recomputed from a zero-sized window.
    EXPECT_EQ (dial (2).getProperties()["seriousCentreX"], centre);
}
} // namespace
