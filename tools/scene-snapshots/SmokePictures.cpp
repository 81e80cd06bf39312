// The bottom fire and the smoke: bottom-fire.png (the layers at the saturations around their
// thresholds, each with its visible bounds), puffs/ (ten seconds of puffs over the fire at
// saturations 2 and 10, and a strip of one puff's life) and cover.png (32 steps of the cover
// loop at amounts 0.5 and 1).
#include "SceneSnapshots.h"

#include "PictureSheets.h"
#include "artwork/generator/Style.h"
#include "scene/BottomFire.h"
#include "scene/DesignAreas.h"
#include "scene/SmokeEffects.h"

#include <cmath>
#include <vector>

namespace scenesnapshots
{
namespace
{
namespace pv = panicplatformview;

// Twelve steps a second: about 83.33 ms a step, so step 12 lands at 1000 ms.
constexpr double stepMilliseconds = 1000.0 / 12.0;
const juce::Colour windowColour = juce::Colours::white, boundsColour = juce::Colour (0xff39d5ff),
                   originColour = juce::Colours::yellow;

// Smoke with the cover and puff atlases, the tips of all three fire layers' frames cached, and a
// seeded random, so one seed always gives the same pictures; the cover loop's offset, drawn from
// that random in 0 to 15, is also its starting frame.
pv::SmokeEffects smokeOverTheFire (juce::int64 seed)
{
    pv::SmokeEffects effects (sceneImage ("smoke_cover_atlas.png"), sceneImage ("smoke_puff.png"));
    for (size_t layer = 0; layer < 3; ++layer)
        effects.cacheLayerTips (layer, bottomFireFrames (layer));
    effects.random.setSeed (seed);
    effects.coverFrameOffset = (size_t) effects.random.nextInt (16);
    effects.coverFrame = effects.coverFrameOffset;
    return effects;
}

// One caption line per layer: its top and k to three decimals, or NOT IN USE.
juce::String layerLine (const char* name, const pv::BottomFireLayerPlacement& placement)
{
    if (! placement.inUse)
        return juce::String (name) + " NOT IN USE";
    return juce::String (name) + " TOP " + decimal (placement.top, 3) + "  K " + decimal (placement.k, 3);
}

bool drawBottomFirePicture (const juce::File& folder)
{
    // Each panel shows the design canvas and a margin round it, so that the layers' overhang
    // beyond the canvas (drawn faintly) can be seen to stay out of the window.
    struct Panel { juce::String title; double saturation; };
    // Each threshold is shown at its float value and at the next float above it; 4.8f is widened
    // to double as stored, so the panel uses the float's rounding rather than 4.8 exactly.
    const Panel panels[] {
        { "S 0", 0.0 },
        { "S 2.5", 2.5 },
        { "S " + decimal (std::nextafter (2.5f, 3.0f), 7) + " (NEXT FLOAT)", (double) std::nextafter (2.5f, 3.0f) },
        { "S 4.8 AS A FLOAT (" + decimal (4.8f, 8) + ")", (double) 4.8f },
        { "S " + decimal (std::nextafter (4.8f, 5.0f), 7) + " (NEXT FLOAT)", (double) std::nextafter (4.8f, 5.0f) },
        { "S 7", 7.0 },
        { "S 10", 10.0 },
    };

    constexpr float scale = 0.4f, margin = 48.0f, textHeight = 96.0f, gap = 16.0f;
    constexpr int columns = 4;
    const float panelWidth = ((float) designWidth + 2.0f * margin) * scale;
    const float panelHeight = ((float) designHeight + 2.0f * margin) * scale;
    // Rows rounded up: seven panels over four columns make two rows.
    const int rows = ((int) std::size (panels) + columns - 1) / columns;

    // Panel width is (1448 + 96) x 0.4 = 617.6 and height (1086 + 96) x 0.4 = 472.8, so the sheet
    // is 16 + 4 x 633.6 = 2550 by 16 + 2 x 584.8 = 1185 pixels after truncation.
    juce::Image sheet (juce::Image::RGB, (int) (gap + (float) columns * (panelWidth + gap)),
                       (int) (gap + (float) rows * (panelHeight + textHeight + gap)), true);
    juce::Graphics g (sheet);
    g.fillAll (artgen::palette::paper);

    for (size_t i = 0; i < std::size (panels); ++i)
    {
        const auto& panel = panels[i];
        // Panel i sits at column i % 4, row i / 4: panel 5 (S 7) is column 1 of row 1.
        const float x = gap + (float) (i % columns) * (panelWidth + gap);
        const float y = gap + (float) (i / columns) * (panelHeight + textHeight + gap);
        // The design origin is moved by the margin, scaled, then moved to the panel's corner, so
        // it lands at x + 19.2, where the canvas is drawn.
        const auto designToSheet = juce::AffineTransform::translation (margin, margin).scaled (scale).translated (x, y);
        const auto layers = pv::bottomFireLayersForSaturation (panel.saturation);

        {
            juce::Graphics::ScopedSaveState state (g);
            // Clipping to the panel keeps the faint overhang out of the neighbouring panels and
            // the captions.
            g.reduceClipRegion (juce::Rectangle<float> (x, y, panelWidth, panelHeight).toNearestInt());
            g.fillAll (juce::Colour (0xff141014));
            g.drawImageAt (stageCanvas (scale), juce::roundToInt (x + margin * scale), juce::roundToInt (y + margin * scale));

            // The whole frames, faintly, where they would reach unclipped.
            g.setOpacity (0.18f);
            // Frame 0 of each layer in use at 18% opacity, limited only by the panel's clip.
            for (size_t layer = 0; layer < layers.placements.size(); ++layer)
                if (layers.placements[layer].inUse)
                    g.drawImageTransformed (bottomFireFrames (layer)[0], layers.placements[layer].transform.followedBy (designToSheet), false);
            g.setOpacity (1.0f);

            // Then the fire as the stage clips it, at full opacity over the faint frames.
            drawBottomFire (g, designToSheet, panel.saturation, 0);
            outlineArea (g, designToSheet, pv::stageWindow, windowColour);
            outlineArea (g, designToSheet, pv::bottomFireVisibleSceneBounds (panel.saturation), boundsColour);
        }

        // The bounds are computed again here because the outlined one lived inside the saved-state
        // block.
        const auto bounds = pv::bottomFireVisibleSceneBounds (panel.saturation);
        const juce::String lines[] {
            panel.title,
            layerLine ("SIMMER", layers.placements[pv::bottomFireSimmerLayer]),
            layerLine ("MEDIUM", layers.placements[pv::bottomFireMediumLayer]),
            layerLine ("WIDE", layers.placements[pv::bottomFireWideLayer]),
            "VISIBLE " + decimal (bounds.getX(), 0) + ", " + decimal (bounds.getY(), 3) + ", " + decimal (bounds.getWidth(), 0)
                + " X " + decimal (bounds.getHeight(), 3),
        };
        // Captions start 4 px under the panel, 18 px apart; a line equal to the title is set at 12
        // in ink, the rest at 9.
        float lineY = y + panelHeight + 4.0f;
        for (const auto& line : lines)
        {
            artgen::drawLettering (g, line, { x, lineY, panelWidth, 16.0f }, line == panel.title ? 12.0f : 9.0f, 1.4f,
                                   line == panel.title ? artgen::palette::ink : artgen::palette::woodDark,
                                   juce::Justification::centredLeft);
            lineY += 18.0f;
        }
    }

    return picturesheets::writePng (sheet, folder.getChildFile ("bottom-fire.png"));
}
// Ten seconds of the stage clock at one saturation: the puffs over the bottom fire (at the
// fire step the smoke is given), their origins marked, one numbered PNG per step; then a strip
// of the steps in which the first puff lives, cut round its path.
bool drawPuffPictures (const juce::File& folder, float saturation, juce::int64 seed)
{
    // 120 steps at 12 a second make the ten seconds.
    constexpr float scale = 0.5f;
    constexpr int steps = 120;
    const auto designToImage = juce::AffineTransform::scale (scale);
    // Sub-folder named by the saturation with no decimals: "s2" or "s10".
    const auto name = "s" + juce::String (saturation, 0);
    const auto stepFolder = folder.getChildFile (name);
    // Emptied first so that no frames from an earlier run stay among the new ones.
    stepFolder.deleteRecursively();
    if (! stepFolder.createDirectory())
        return false;

    auto effects = smokeOverTheFire (seed);
    bool written = true;

    struct LivingStep { juce::Image picture; size_t frame; double progress; };
    std::vector<LivingStep> firstPuff;
    juce::Rectangle<float> firstPuffPath;
    bool firstPuffSeen = false, firstPuffGone = false;

    for (int step = 0; step < steps; ++step)
    {
        // Just after each step boundary, where the stage's timer lands.
        const double t = step * stepMilliseconds + 1.0;
        // The same fire step goes to the smoke and to drawBottomFire, so the puffs match the fire
        // frame shown.
        const auto fireStep = (size_t) step % 8;
        effects.update (t, saturation, fireStep, true);

        auto picture = stageCanvas (scale);
        {
            juce::Graphics g (picture);
            drawBottomFire (g, designToImage, saturation, fireStep);
            effects.paint (g, designToImage);
            // Counts active slots for the label, marking each active puff's origin with a cross.
            int live = 0;
            for (size_t slot = 0; slot < effects.puffs.size(); ++slot)
                if (effects.puffs[slot].active)
                {
                    ++live;
                    markPoint (g, designToImage, effects.puffs[slot].origin, originColour);
                }
            outlineArea (g, designToImage, pv::stageWindow, windowColour.withAlpha (0.5f));
            drawLabel (g, "S " + juce::String (saturation, 0) + "   T " + decimal (t / 1000.0, 3) + " S   STEP " + juce::String (step)
                              + "   FIRE STEP " + juce::String (fireStep) + "   PUFFS " + juce::String (live),
                       { 12.0f, 12.0f, 430.0f, 24.0f });
        }
        // Files 000.png to 119.png; the write comes before && so every step is still written after
        // a failure, while written stays false.
        written = picturesheets::writePng (picture, stepFolder.getChildFile (juce::String (step).paddedLeft ('0', 3) + ".png")) && written;

        // The first puff born: keep the steps of its life (slot 0 is always filled first).
        const auto& puff = effects.puffs[0];
        // Slot 0 is followed from its first active step to its first inactive one; after that
        // firstPuffGone stops a later puff in slot 0 being added.
        if (puff.active && ! firstPuffGone)
        {
            firstPuffSeen = true;
            // Progress is the puff's age over its life: frame 6 of a 1000 ms life is 6 x 83.33 /
            // 1000 = 0.5.
            firstPuff.push_back ({ picture, puff.frame, (double) puff.frame * stepMilliseconds / puff.lifeMilliseconds });
            // The path grows as the union of the puff's bounds over every step it lives.
            firstPuffPath = firstPuffPath.isEmpty() ? effects.puffBounds (0) : firstPuffPath.getUnion (effects.puffBounds (0));
            firstPuffPath = firstPuffPath.getUnion ({ puff.origin, puff.origin });
        }
        else if (firstPuffSeen)
        {
            firstPuffGone = true;
        }
    }

    // With slot 0 never active there is no strip, only the step pictures.
    if (firstPuff.empty())
        return written;

    // The strip: each living step cut round the puff's whole path.
    const auto crop = firstPuffPath.expanded (30.0f).transformedBy (designToImage).getSmallestIntegerContainer()
                          .getIntersection ({ 0, 0, firstPuff.front().picture.getWidth(), firstPuff.front().picture.getHeight() });
    // Each living step is cut to the path grown by 30 design units, moved to image space and kept
    // inside the picture, so all frames share one crop.
    std::vector<juce::Image> frames;
    std::vector<juce::String> captions;
    for (const auto& living : firstPuff)
    {
        frames.push_back (living.picture.getClippedImage (crop));
        captions.push_back ("FRAME " + juce::String ((int) living.frame) + "  OF LIFE " + decimal (living.progress, 2));
    }
    picturesheets::StripStyle style;
    style.frameHeight = 240.0f;
    style.maxFrameWidth = 320.0f;
    constexpr float margin = 16.0f, titleHeight = 26.0f;
    // The sheet fits the strip plus margins across, and title, frame and caption heights down.
    juce::Image sheet (juce::Image::RGB, (int) (picturesheets::stripWidth (frames, style) + 2.0f * margin),
                       (int) (titleHeight + style.frameHeight + style.captionHeight + 2.0f * margin), true);
    juce::Graphics g (sheet);
    g.fillAll (artgen::palette::paper);
    picturesheets::drawTitle (g, "ONE PUFF AT S " + juce::String (saturation, 0) + ", EVERY STEP OF ITS LIFE",
                              { margin, margin, (float) sheet.getWidth() - 2.0f * margin, titleHeight - 6.0f });
    picturesheets::drawStrip (g, { margin, margin + titleHeight }, frames, captions, style);
    // Written beside the step folders, as strip-s2.png or strip-s10.png.
    return picturesheets::writePng (sheet, folder.getChildFile ("strip-" + name + ".png")) && written;
}

// 32 consecutive steps of the cover loop at amounts 0.5 and 1 over the stage, two rows of 16
// steps per amount; the window outlined in red just outside it.
bool drawCoverPicture (const juce::File& folder)
{
    // At a quarter scale each frame is 362 by 271.5 design-scaled pixels, and the strip style is
    // set to that size.
    constexpr float scale = 0.25f, margin = 16.0f, titleHeight = 26.0f;
    const auto designToImage = juce::AffineTransform::scale (scale);
    picturesheets::StripStyle style;
    style.frameHeight = (float) designHeight * scale;
    style.maxFrameWidth = (float) designWidth * scale;

    struct Row { juce::String title; std::vector<juce::Image> frames; std::vector<juce::String> captions; };
    std::vector<Row> rows;
    for (const float amount : { 0.5f, 1.0f })
    {
        // Both amounts use seed 12, so the rows differ only by amount; the random offset is then
        // replaced by 9.
        auto effects = smokeOverTheFire (12);
        effects.coverAmount = amount;
        // Started mid-loop, so that the step from frame 15 to frame 0 lies inside a row.
        effects.coverFrameOffset = 9;
        effects.coverFrame = 9;
        // One smoke object runs through both halves, so steps 16 to 31 continue the loop rather
        // than restart it.
        for (int half = 0; half < 2; ++half)
        {
            Row row { "COVER AMOUNT " + decimal (amount, 1) + ", STEPS " + juce::String (half * 16) + " TO " + juce::String (half * 16 + 15), {}, {} };
            for (int step = half * 16; step < half * 16 + 16; ++step)
            {
                // Saturation 2 and the step's fire step go both to the smoke and to the fire drawn
                // under it.
                effects.update (step * stepMilliseconds + 1.0, 2.0f, (size_t) step % 8, true);
                auto picture = stageCanvas (scale);
                {
                    juce::Graphics g (picture);
                    drawBottomFire (g, designToImage, 2.0, (size_t) step % 8);
                    effects.paintCoverOnly (g, designToImage);
                    outlineArea (g, designToImage, pv::stageWindow, juce::Colours::red);
                }
                row.frames.push_back (picture);
                // The caption records the cover frame after this step's update.
                row.captions.push_back ("STEP " + juce::String (step) + "  FRAME " + juce::String ((int) effects.coverFrame));
            }
            rows.push_back (std::move (row));
        }
    }

    // Four rows result: amount 0.5 steps 0 to 15 and 16 to 31, then amount 1 likewise.
    const float rowHeight = titleHeight + style.frameHeight + style.captionHeight;
    // The width is taken from the first row, as every row holds 16 frames of one size.
    juce::Image sheet (juce::Image::RGB, (int) (picturesheets::stripWidth (rows.front().frames, style) + 2.0f * margin),
                       (int) ((float) rows.size() * rowHeight + 2.0f * margin), true);
    juce::Graphics g (sheet);
    g.fillAll (artgen::palette::paper);
    float y = margin;
    for (const auto& row : rows)
    {
        picturesheets::drawTitle (g, row.title, { margin, y, (float) sheet.getWidth() - 2.0f * margin, titleHeight - 6.0f });
        picturesheets::drawStrip (g, { margin, y + titleHeight }, row.frames, row.captions, style);
        y += rowHeight;
    }
    return picturesheets::writePng (sheet, folder.getChildFile ("cover.png"));
}
} // namespace

// Every part is drawn even after one fails; the result is false if the puffs folder or any picture
// failed. Both saturations use seed 5.
bool drawSmokePictures (const juce::File& folder)
{
    const auto puffs = folder.getChildFile ("puffs");
    bool written = puffs.createDirectory().wasOk();
    written = drawBottomFirePicture (folder) && written;
    written = drawPuffPictures (puffs, 2.0f, 5) && written;
    written = drawPuffPictures (puffs, 10.0f, 5) && written;
    written = drawCoverPicture (folder) && written;
    return written;
}

} // namespace scenesnapshots
