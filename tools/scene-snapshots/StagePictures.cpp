// The standing stage: the states over tilt and saturation (with and without every bounds
// outlined), the stage at full and at no mix, and each special half-way through. The stage is
// drawn by the scene itself, through snapshots of the component.
#include "SceneSnapshots.h"

#include "PictureSheets.h"
#include "harness/StageImages.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace scenesnapshots
{

namespace
{
    namespace pv = panicplatformview;

    // A cell is exactly half the design canvas, 724 by 543, with a 34-px label strip above it.
    constexpr int cellWidth = 724, cellHeight = 543, labelHeight = 34;
    // Design units map to a cell by this half scale, since cells are half size.
    const auto halfSize = juce::AffineTransform::scale (0.5f);

    // The scene as the editor would show it: over the backdrop, drawn by the scene itself
    // through a snapshot of the component (no window, no message loop).
    void drawStage (juce::Graphics& g, pv::PlatformCharacterScene& scene, juce::Point<int> at, int width, int height)
    {
        // Decoded once and stretched to each cell, under the scene's snapshot.
        static const auto backdrop = sceneImage ("background.png");
        g.drawImage (backdrop, juce::Rectangle<int> (at.x, at.y, width, height).toFloat());
        // The size is set before the snapshot, so the scene lays itself out at the cell's size.
        scene.setSize (width, height);
        g.drawImageAt (scene.createComponentSnapshot (scene.getLocalBounds()), at.x, at.y);
    }

    void outline (juce::Graphics& g, juce::Rectangle<float> designArea, juce::Colour colour, juce::Point<int> at)
    {
        // Empty areas are skipped, so absent parts draw no outline.
        if (! designArea.isEmpty())
            outlineArea (g, halfSize.translated ((float) at.x, (float) at.y), designArea, colour);
    }

    // Every bounds the stage repaints by: the beam, each character with its fires, the fire
    // under the platform and the whole animated area.
    void outlineBounds (juce::Graphics& g, const pv::PlatformCharacterScene& scene, juce::Point<int> at)
    {
        const auto areas = scene.repaintAreas();
        outline (g, areas.animated, juce::Colours::white, at);
        outline (g, areas.beam, juce::Colours::deepskyblue, at);
        outline (g, areas.bottomFire, juce::Colours::orangered, at);
        const juce::Colour characterColours[] { juce::Colours::lime, juce::Colours::yellow, juce::Colours::magenta,
                                                juce::Colours::cyan };
        for (size_t i = 0; i < areas.characters.size(); ++i)
        {
            const auto& character = areas.characters[i];
            outline (g, character.figure, characterColours[i], at);
            // Only burning characters get their drawn area and fire outlines.
            if (! character.burning)
                continue;
            outline (g, character.drawn, characterColours[i].withAlpha (0.6f), at);
            for (const auto& fire : character.fires)
                outline (g, fire, juce::Colours::orange, at);
        }
    }

    // Positive tilts get an explicit plus: 4.5 shows "+4.5", and -4.5 keeps its own minus.
    juce::String tiltText (double tilt) { return tilt > 0.0 ? "+" + juce::String (tilt) : juce::String (tilt); }

    juce::Image grid (bool withBounds)
    {
        const double tilts[] { -4.5, 0.0, 4.5 };
        const double saturations[] { 0.0, 4.5, 7.0, 10.0 };
        // Four saturations across, three tilts down: 2896 by 1731 pixels.
        juce::Image sheet (juce::Image::RGB, cellWidth * 4, (cellHeight + labelHeight) * 3, true);
        juce::Graphics g (sheet);

        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 4; ++column)
            {
                // The cell's top-left under its label: row 1, column 2 lands at (1448, 577 + 34 =
                // 611).
                const juce::Point<int> at (column * cellWidth, row * (cellHeight + labelHeight) + labelHeight);
                // Each cell builds its own scene at full mix.
                auto scene = stagetest::makeScene (tilts[row], saturations[column], 100.0);
                drawLabel (g, "tilt " + tiltText (tilts[row]) + "   saturation " + juce::String (saturations[column]),
                           juce::Rectangle<int> (at.x, at.y - labelHeight, cellWidth, labelHeight).toFloat());
                drawStage (g, *scene, at, cellWidth, cellHeight);
                if (withBounds)
                {
                    juce::Graphics::ScopedSaveState state (g);
                    // The outlines are clipped to the cell, so bounds reaching past the stage stay
                    // out of the neighbours.
                    g.reduceClipRegion (at.x, at.y, cellWidth, cellHeight);
                    outlineBounds (g, *scene, at);
                }
            }
        return sheet;
    }

    juce::Image fullSize (double mixPercent)
    {
        // The full design size at tilt 0 and saturation 7, only the mix changing.
        juce::Image picture (juce::Image::RGB, 1448, 1086, true);
        juce::Graphics g (picture);
        auto scene = stagetest::makeScene (0.0, 7.0, mixPercent);
        drawStage (g, *scene, {}, 1448, 1086);
        return picture;
    }

    juce::Image specialsMidway()
    {
        const char* names[] { "bass drum: nail blow", "bass guitar: slap solo", "tambourine: backflip", "cymbal: bow" };
        juce::Image sheet (juce::Image::RGB, cellWidth * 2, (cellHeight + labelHeight) * 2, true);
        juce::Graphics g (sheet);

        for (size_t i = 0; i < 4; ++i)
        {
            // The midway step is the count halved with integer division: a count of 9 shows step
            // 4.
            const auto steps = pv::PlatformCharacterScene::specialStepCount (i);
            // A 2 by 2 grid, the first two specials in the top row.
            const juce::Point<int> at ((int) (i % 2) * cellWidth, (int) (i / 2) * (cellHeight + labelHeight) + labelHeight);
            auto scene = stagetest::makeScene (0.0, 0.0, 100.0);
            // Each special is shown on a fresh scene at tilt 0, saturation 0 and full mix.
            scene->showSpecialStep (i, steps / 2);
            drawLabel (g, juce::String (names[i]) + "   step " + juce::String (steps / 2) + " of " + juce::String (steps),
                       juce::Rectangle<int> (at.x, at.y - labelHeight, cellWidth, labelHeight).toFloat());
            drawStage (g, *scene, at, cellWidth, cellHeight);
        }
        return sheet;
    }

} // namespace

// Each sheet is written even after an earlier write fails; the result is true only if all five
// were written.
bool drawStagePictures (const juce::File& folder)
{
    using picturesheets::writePng;
    bool ok = writePng (grid (false), folder.getChildFile ("grid.png"));
    ok = writePng (grid (true), folder.getChildFile ("grid-bounds.png")) && ok;
    ok = writePng (fullSize (100.0), folder.getChildFile ("mix-100.png")) && ok;
    ok = writePng (fullSize (0.0), folder.getChildFile ("mix-0.png")) && ok;
    return writePng (specialsMidway(), folder.getChildFile ("specials-midway.png")) && ok;
}

} // namespace scenesnapshots
