// The Fun backdrop and the images cut from it or laid over it: the stage behind its window,
// the wooden front panel with its dial faces and readout plates, the bypass plate, the
// prompter's box that holds the tilt dial, and the scorched strip above the stage's edge.
#include "artwork/generator/EditorArt.h"
#include "artwork/generator/Layout.h"
#include "artwork/generator/Style.h"
#include "editor/ForegroundOutlines.h"

#include <cmath>

namespace artgen
{

namespace
{
    using juce::MathConstants;
    namespace pal = palette;

    // Design units are backdrop pixels. The front panel, the frame and the canvas all span this
    // 1448 by 1086 area, which is the size the catalogue records for the full-size backdrops.
    constexpr int designWidth = 1448, designHeight = 1086;

    // Chooses where the tilt dial's face and readout plate are painted. `plain` uses
    // layout::plainTiltFace and plainTiltPlate, and `redone` uses the tilt slot (index 1) of
    // funDials and funReadouts.
    enum class TiltPlace { plain, redone };

    struct StageOptions
    {
        TiltPlace tilt = TiltPlace::plain;
        // When false, the bypass strip is painted without the BYPASS lettering and without the
        // lamp slot, leaving only the lit face.
        bool bypassLettering = true;
    };

    const juce::Colour arrowColour { 0xffeea64c };
    const juce::Colour enamel      { 0xff3d2019 };

    //==========================================================================
    void paintDialFace (juce::Graphics& g, juce::Rectangle<float> r, Rng& rng)
    {
        // The drop shadow is filled first, offset by (3, 5), so that the brass bezel drawn over it
        // leaves only a dark crescent showing at the lower right.
        auto bezel = handEllipse (r, rng, 0.5f);
        g.setColour (pal::ink.withAlpha (0.35f));
        g.fillEllipse (r.translated (3.0f, 5.0f));
        fillShaded (g, bezel, pal::brass, 0.3f);

        // Tick marks round the bezel over the dial's travel (1.22 pi to 2.78 pi from twelve).
        auto c = r.getCentre();
        auto rx = r.getWidth() * 0.5f, ry = r.getHeight() * 0.5f;

        // There are eleven ticks, spaced evenly over 1.56 pi. The direction (sin a, -cos a)
        // measures clockwise from twelve with screen y pointing down. For example, i = 5 gives a =
        // 2 pi, which points straight up, while i = 0 and i = 10 fall at the lower left and lower
        // right. Ticks 0, 5 and 10 start further in (0.88 of the radius instead of 0.91) and are
        // drawn thicker.
        for (int i = 0; i <= 10; ++i)
        {
            auto a = MathConstants<float>::pi * (1.22f + 1.56f * (float) i / 10.0f);
            auto dir = juce::Point<float> (std::sin (a), -std::cos (a));
            auto inner = i % 5 == 0 ? 0.88f : 0.91f;
            juce::Path tick;
            tick.startNewSubPath (c.x + dir.x * rx * inner, c.y + dir.y * ry * inner);
            tick.lineTo (c.x + dir.x * rx * 0.96f, c.y + dir.y * ry * 0.96f);
            inkStroke (g, tick, i % 5 == 0 ? 3.2f : 2.0f, pal::ink.withAlpha (0.85f));
        }

        inkStroke (g, bezel, 3.0f);

        // The enamel disc is inset by 11% on each side, so it covers 78% of the bezel's width and
        // height. This leaves the tick ring, which runs from 0.88 to 0.96 of the radius, on the
        // brass.
        auto disc = r.reduced (r.getWidth() * 0.11f, r.getHeight() * 0.11f);
        juce::Path face;
        face.addEllipse (disc);
        g.setGradientFill (juce::ColourGradient (enamel.brighter (0.2f), disc.getX(), disc.getY(),
                                                 enamel.darker (0.4f), disc.getRight(), disc.getBottom(), false));
        g.fillPath (face);
        inkStroke (g, face, 2.5f);

        // A painted glint on the enamel.
        juce::Path glint;
        // In JUCE arc angles run clockwise from twelve, so the span from -0.42 pi to -0.12 pi
        // places the glint on the upper left. Its radius is 36% of the disc's width, which keeps
        // it inside the enamel's 50%.
        glint.addCentredArc (c.x, c.y, disc.getWidth() * 0.36f, disc.getHeight() * 0.36f, 0.0f,
                             -MathConstants<float>::pi * 0.42f, -MathConstants<float>::pi * 0.12f, true);
        inkStroke (g, glint, juce::jmax (2.0f, disc.getWidth() * 0.05f), pal::cream.withAlpha (0.35f));
    }

    void paintReadoutPlate (juce::Graphics& g, juce::Rectangle<float> r, Rng& rng)
    {
        g.setColour (pal::ink.withAlpha (0.4f));
        g.fillRoundedRectangle (r.translated (2.0f, 3.0f), 6.0f);
        // The dark fill offset by (2, 3) acts as the shadow. The hand-drawn plate is then filled
        // with a vertical gradient from paper down to a colour halfway between dark paper and
        // paper.
        auto plate = handRect (r, 6.0f, rng, 0.5f);
        g.setGradientFill (juce::ColourGradient (pal::paper, r.getX(), r.getY(),
                                                 pal::darkPaper.interpolatedWith (pal::paper, 0.5f),
                                                 r.getX(), r.getBottom(), false));
        g.fillPath (plate);
        inkStroke (g, plate, 2.5f);
    }

    void paintScrew (juce::Graphics& g, juce::Point<float> c, float radius, Rng& rng)
    {
        auto r = juce::Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (c);
        g.setColour (pal::ink.withAlpha (0.3f));
        g.fillEllipse (r.translated (1.0f, 1.5f));
        juce::Path head;
        head.addEllipse (r);
        fillShaded (g, head, pal::brass, 0.35f);
        inkStroke (g, head, 1.6f);
        // A slot is a line through the centre, so angles in [0, pi) already cover every
        // orientation. Each screw takes one value from rng, which means the slot angles depend on
        // how many screws the same rng has drawn before this one.
        auto a = rng.range (0.0f, MathConstants<float>::pi);
        juce::Path slot;
        slot.startNewSubPath (c.x - std::cos (a) * radius * 0.7f, c.y - std::sin (a) * radius * 0.7f);
        slot.lineTo (c.x + std::cos (a) * radius * 0.7f, c.y + std::sin (a) * radius * 0.7f);
        inkStroke (g, slot, 1.6f);
    }

    //==========================================================================
    void paintStage (juce::Graphics& g, Rng& rng)
    {
        auto window = layout::stageWindow;
        juce::Graphics::ScopedSaveState state (g);
        // Everything on the stage is clipped to the window rounded to whole pixels. Boards,
        // curtains and the spot can therefore overrun the window's edges. The ScopedSaveState
        // lifts the clip when the function returns.
        g.reduceClipRegion (window.toNearestInt());

        // Back wall: dusk-coloured boards lit by a warm spot.
        g.setGradientFill (juce::ColourGradient (pal::stageNight, 0.0f, window.getY(),
                                                 pal::stageGlow, 0.0f, 600.0f, false));
        g.fillRect (window);

        // The seams begin 30 units inside the left edge and step a random 54 to 70 units each
        // time, so how many seams there are depends on the rng. Each seam ends at y = 600, where
        // the back wall's gradient finishes.
        for (float x = window.getX() + 30.0f; x < window.getRight(); x += rng.range (54.0f, 70.0f))
        {
            juce::Path seam;
            seam.startNewSubPath (x, window.getY());
            seam.lineTo (x + rng.jitter (3.0f), 600.0f);
            inkStroke (g, wobble (seam, rng, 1.5f, 30.0f), 2.0f, pal::ink.withAlpha (0.22f));
        }

        // A radial gradient of radius 560 centred at (724, 360), which is the horizontal middle of
        // the 1448-wide design. The ellipse that is filled is 1120 by 840, so the spotlight fades
        // out in x before it reaches the ellipse's sides.
        g.setGradientFill (juce::ColourGradient (pal::mustard.withAlpha (0.38f), 724.0f, 360.0f,
                                                 pal::mustard.withAlpha (0.0f), 724.0f + 560.0f, 360.0f, true));
        g.fillEllipse (724.0f - 560.0f, 360.0f - 420.0f, 1120.0f, 840.0f);

        // Stage floor in perspective, boards running towards the back.
        const float floorTop = 560.0f, floorBottom = window.getBottom();
        juce::Path floor;
        floor.addRectangle (window.getX(), floorTop, window.getWidth(), floorBottom - floorTop);
        g.setGradientFill (juce::ColourGradient (pal::woodDark, 0.0f, floorTop, pal::wood, 0.0f, floorBottom, false));
        g.fillPath (floor);

        // Floor boards converge on this point above the floor.
        const juce::Point<float> vanish (724.0f, 150.0f);

        for (int i = -16; i <= 16; ++i)
        {
            auto xb = 724.0f + (float) i * 68.0f;
            // t is the fraction of the way from the vanishing point to the front at which the
            // floor's top edge lies: (560 - 150) / (770 - 150), which is about 0.66. A board
            // meeting the front at xb = 1404 (i = 10) therefore starts at about 724 + 680 * 0.66,
            // roughly 1174, on the floor's top edge. Boards with i from -16 to 16 extend past both
            // sides and are clipped to the window.
            auto t = (floorTop - vanish.y) / (floorBottom - vanish.y);
            juce::Path board;
            board.startNewSubPath (vanish.x + (xb - vanish.x) * t, floorTop);
            board.lineTo (xb, floorBottom);
            inkStroke (g, board, 1.8f, pal::ink.withAlpha (0.35f));
        }

        // The gaps between joints grow towards the front (38, 48, 58 units), so the boards appear
        // to come nearer the viewer.
        for (float y : { 590.0f, 628.0f, 676.0f, 734.0f })
        {
            juce::Path joint;
            joint.startNewSubPath (window.getX(), y);
            joint.lineTo (window.getRight(), y);
            inkStroke (g, wobble (joint, rng, 1.0f, 40.0f), 1.4f, pal::ink.withAlpha (0.25f));
        }

        juce::Path edge;
        edge.startNewSubPath (window.getX(), floorTop);
        edge.lineTo (window.getRight(), floorTop);
        inkStroke (g, wobble (edge, rng, 1.2f, 40.0f), 3.0f, pal::ink.withAlpha (0.7f));

        // Curtains, gathered at the sides, and the scalloped valance.
        for (int side = 0; side < 2; ++side)
        {
            juce::Path curtain;
            auto outer = side == 0 ? window.getX() : window.getRight();
            auto dir = side == 0 ? 1.0f : -1.0f;
            curtain.startNewSubPath (outer, window.getY());
            curtain.lineTo (outer + dir * 170.0f, window.getY());
            // The curtain is 170 units wide at the top. It narrows to a waist 62 units from the
            // window edge at y = 430, where the tie-back sits, and flares to 112 units at the
            // bottom. dir mirrors every x offset for the right-hand curtain.
            curtain.cubicTo (outer + dir * 150.0f, 220.0f, outer + dir * 80.0f, 380.0f, outer + dir * 62.0f, 430.0f);
            curtain.cubicTo (outer + dir * 92.0f, 520.0f, outer + dir * 120.0f, 640.0f, outer + dir * 112.0f, window.getBottom());
            curtain.lineTo (outer, window.getBottom());
            curtain.closeSubPath();
            auto wobbly = wobble (curtain, rng, 1.5f, 16.0f);
            cartoonShape (g, wobbly, pal::curtain, 3.0f, 0.2f, 0.35f);

            // The folds and the rope are clipped to this side's wobbled curtain. This state is
            // restored at the end of each loop pass, so the second curtain is not clipped to the
            // first.
            juce::Graphics::ScopedSaveState inner (g);
            g.reduceClipRegion (wobbly);

            for (int f = 1; f <= 4; ++f)
            {
                auto x0 = outer + dir * (float) f * 36.0f;
                juce::Path fold;
                fold.startNewSubPath (x0, window.getY());
                fold.cubicTo (x0 - dir * 6.0f, 200.0f, outer + dir * 50.0f, 380.0f, outer + dir * 58.0f, 430.0f);
                fold.cubicTo (outer + dir * (40.0f + (float) f * 18.0f), 560.0f, x0 - dir * 10.0f, 680.0f,
                              x0 - dir * 14.0f, window.getBottom());
                inkStroke (g, fold, 9.0f, pal::curtainDeep.withAlpha (0.55f));
                inkStroke (g, fold, 2.5f, pal::cream.withAlpha (0.12f));
            }

            // Tie-back rope.
            juce::Path tie;
            // The rope is 96 units long and spans the waist at y 416 to 438. Because the curtain
            // clip is still active, only the part lying over the cloth is drawn.
            tie.addRoundedRectangle (juce::Rectangle<float> (side == 0 ? outer : outer - 96.0f, 416.0f, 96.0f, 22.0f), 10.0f);
            cartoonShape (g, wobble (tie, rng, 0.8f), pal::mustard, 2.5f, 0.3f, 0.0f);
        }

        juce::Path valance;
        valance.startNewSubPath (window.getX(), window.getY());
        valance.lineTo (window.getRight(), window.getY());
        valance.lineTo (window.getRight(), window.getY() + 44.0f);
        const int scallops = 14;
        auto w = window.getWidth() / (float) scallops;

        // The path has already run along the top and down the right side. The scallops are
        // therefore traced from the rightmost (i = 13) to the leftmost, each running from x1 + w
        // back to x1 and dipping to 78 units below the top. closeSubPath then returns to the
        // top-left corner. With 14 scallops across 1416 units, w is about 101.
        for (int i = scallops; --i >= 0;)
        {
            auto x1 = window.getX() + w * (float) i;
            valance.quadraticTo (x1 + w * 0.5f, window.getY() + 78.0f, x1, window.getY() + 44.0f);
        }

        valance.closeSubPath();
        auto valanceWobbly = wobble (valance, rng, 1.2f, 14.0f);
        cartoonShape (g, valanceWobbly, pal::curtain.darker (0.1f), 3.0f, 0.15f, 0.4f);

        juce::Path fringe;
        // These are the same scallop curves traced left to right as separate open subpaths, so the
        // mustard fringe only follows the lower edge.
        for (int i = 0; i < scallops; ++i)
        {
            auto x1 = window.getX() + w * (float) i;
            fringe.startNewSubPath (x1, window.getY() + 44.0f);
            fringe.quadraticTo (x1 + w * 0.5f, window.getY() + 78.0f, x1 + w, window.getY() + 44.0f);
        }
        inkStroke (g, fringe, 5.0f, pal::mustard);
    }

    //==========================================================================
    void paintHangingSign (juce::Graphics& g, Rng& rng)
    {
        // The name board hangs from the fly bar on two ropes.
        auto board = juce::Rectangle<float> (196.0f, 52.0f, 470.0f, 86.0f);

        // The ropes start at y = 16, the top of the stage window, and are drawn before the plank
        // so that the plank covers their lower ends.
        for (float x : { board.getX() + 40.0f, board.getRight() - 40.0f })
        {
            juce::Path rope;
            rope.startNewSubPath (x, 16.0f);
            rope.lineTo (x, board.getY() + 6.0f);
            inkStroke (g, rope, 4.0f, pal::woodDark);
        }

        auto plank = handRect (board, 12.0f, rng, 1.4f);
        cartoonShape (g, plank, pal::wood, 3.5f, 0.22f, 0.4f);
        hatch (g, plank, pal::woodDark.withAlpha (0.25f), 9.0f, 0.02f, 1.2f, rng);
        inkStroke (g, plank, 3.5f);
        drawLettering (g, "CALDERINE", board.reduced (10.0f, 8.0f), 46.0f, 7.5f, pal::cream,
                       juce::Justification::centred, 3.0f);

        for (auto c : { board.getTopLeft() + juce::Point<float> (16.0f, 16.0f),
                        board.getTopRight() + juce::Point<float> (-16.0f, 16.0f),
                        board.getBottomLeft() + juce::Point<float> (16.0f, -16.0f),
                        board.getBottomRight() + juce::Point<float> (-16.0f, -16.0f) })
            paintScrew (g, c, 5.0f, rng);
    }

    void paintBypassStrip (juce::Graphics& g, bool lettering, Rng& rng)
    {
        // The strip is longer than the plate so that the plate, moved 45 units to the left by
        // the editor, still lies on it; every pixel of the plate itself is light except the
        // lettering and the lamp's slot.
        auto plate = layout::bypassPlate.toFloat();
        // For the 1048, 37, 243 by 64 plate, the strip comes out as 992, 28, 308 by 82. The plate
        // moved 45 units left starts at x = 1003, which still lies on the strip beginning at 992.
        auto strip = juce::Rectangle<float> (992.0f, plate.getY() - 9.0f, plate.getRight() + 9.0f - 992.0f,
                                             plate.getHeight() + 18.0f);

        for (float x : { strip.getX() + 30.0f, strip.getRight() - 30.0f })
        {
            juce::Path rope;
            rope.startNewSubPath (x, 16.0f);
            rope.lineTo (x, strip.getY());
            inkStroke (g, rope, 4.0f, pal::woodDark);
        }

        g.setColour (pal::ink.withAlpha (0.45f));
        g.fillRoundedRectangle (strip.translated (4.0f, 6.0f), 10.0f);
        juce::Path frame;
        frame.addRoundedRectangle (strip, 10.0f);
        fillShaded (g, frame, pal::woodDark, 0.2f);
        inkStroke (g, frame, 3.0f);

        auto face = strip.reduced (5.0f);
        g.setGradientFill (juce::ColourGradient (pal::cream, 0.0f, face.getY(),
                                                 pal::darkPaper, 0.0f, face.getBottom(), false));
        g.fillRoundedRectangle (face, 4.0f);

        if (lettering)
        {
            drawLettering (g, "BYPASS", { plate.getX() + 6.0f, plate.getY(), 148.0f, plate.getHeight() },
                           25.0f, 5.0f, pal::ink, juce::Justification::centred, 0.0f, 0.2f);

            // The slot the toggle's lamp slides in (lamp travel 0.665 w to 0.97 w of the toggle).
            auto toggle = layout::funBypassToggle.translated ((float) -layout::bypassPlateShift, 0.0f);
            auto d = toggle.getHeight() * 0.76f;
            // For the 235 by 57 toggle placed at 1052, 39, the slot comes out at about x 1206, y
            // 44.3, with a size of about 75.7 by 45.3. That is the lamp's 0.665 to 0.97 travel
            // widened by 2 units on each side, and it ends before the plate's right edge at 1291.
            auto slot = juce::Rectangle<float> (toggle.getX() + toggle.getWidth() * 0.665f - 2.0f,
                                                toggle.getY() + toggle.getHeight() * 0.11f - 1.0f,
                                                toggle.getWidth() * 0.305f + 4.0f, d + 2.0f);
            g.setColour (juce::Colour (0xff2c2119));
            g.fillRoundedRectangle (slot, slot.getHeight() * 0.5f);
            g.setColour (pal::ink);
            g.drawRoundedRectangle (slot, slot.getHeight() * 0.5f, 2.5f);
        }
    }

    //==========================================================================
    void paintFrontPanel (juce::Graphics& g, Rng& rng)
    {
        // The panel covers the design's full width from the stage window's bottom (y = 770) down
        // to the design's bottom, which is 316 units of height.
        auto panel = juce::Rectangle<float> (0.0f, layout::stageWindow.getBottom(), (float) designWidth,
                                             (float) designHeight - layout::stageWindow.getBottom());
        g.setGradientFill (juce::ColourGradient (pal::panel, 0.0f, panel.getY(), pal::panelDark, 0.0f,
                                                 panel.getBottom(), false));
        g.fillRect (panel);

        juce::Path grainArea;
        grainArea.addRectangle (panel);
        hatch (g, grainArea, pal::panelDark.withAlpha (0.35f), 13.0f, 0.015f, 1.3f, rng);

        // The stage's brass lip along the top of the panel.
        juce::Path lip;
        lip.addRectangle (0.0f, panel.getY() - 4.0f, (float) designWidth, 12.0f);
        fillShaded (g, lip, pal::brass, 0.3f);
        juce::Path lipLine;
        lipLine.startNewSubPath (0.0f, panel.getY() + 8.0f);
        lipLine.lineTo ((float) designWidth, panel.getY() + 8.0f);
        inkStroke (g, lipLine, 3.0f);

        const char* labels[] = { "SATURATION", "TILT", "OUTPUT", "MIX" };

        // Index 1, the tilt dial, is skipped here because paintPrompterBox paints its face and
        // plate at a place chosen by TiltPlace.
        for (size_t k : { (size_t) 0, (size_t) 2, (size_t) 3 })
        {
            auto dial = layout::funDials[k];
            // The label box is 240 units wide, centred on the dial, and ends 12 units above the
            // dial's top.
            drawLettering (g, labels[k], { dial.getCentreX() - 120.0f, dial.getY() - 46.0f, 240.0f, 34.0f },
                           22.0f, 4.2f, pal::cream, juce::Justification::centred, 2.0f);
            paintDialFace (g, dial, rng);
            paintReadoutPlate (g, layout::funReadouts[k], rng);
        }

        // The maker's plaque.
        auto plaque = juce::Rectangle<float> (336.0f, 884.0f, 196.0f, 104.0f);
        auto plaquePath = handRect (plaque, 10.0f, rng, 0.8f);
        cartoonShape (g, plaquePath, pal::brass, 3.0f, 0.3f, 0.4f);
        drawLettering (g, "made by", plaque.withTrimmedTop (18.0f).withHeight (22.0f), 14.0f, 2.4f,
                       pal::ink.withAlpha (0.85f), juce::Justification::centred);
        drawLettering (g, "TARNWICK", plaque.withTrimmedTop (44.0f).withTrimmedBottom (20.0f), 23.0f, 4.2f,
                       pal::ink, juce::Justification::centred, 0.0f, 0.14f);
        paintScrew (g, plaque.getTopLeft() + juce::Point<float> (12.0f, 12.0f), 4.0f, rng);
        paintScrew (g, plaque.getTopRight() + juce::Point<float> (-12.0f, 12.0f), 4.0f, rng);
        paintScrew (g, plaque.getBottomLeft() + juce::Point<float> (12.0f, -12.0f), 4.0f, rng);
        paintScrew (g, plaque.getBottomRight() + juce::Point<float> (-12.0f, -12.0f), 4.0f, rng);

        // Four screws, each placed 26 units in from the nearest design edge and centred at y 800
        // or 1060, hold the panel.
        for (auto c : { juce::Point<float> (26.0f, 800.0f), juce::Point<float> (1422.0f, 800.0f),
                        juce::Point<float> (26.0f, 1060.0f), juce::Point<float> (1422.0f, 1060.0f) })
            paintScrew (g, c, 7.0f, rng);
    }

    void paintPrompterBox (juce::Graphics& g, TiltPlace tilt, Rng& rng)
    {
        auto outline = foregroundoutlines::prompterBox();
        g.setColour (pal::ink.withAlpha (0.35f));
        // The shadow uses the same outline shifted by (5, 7), and the box body is filled over it.
        g.fillPath (outline, juce::AffineTransform::translation (5.0f, 7.0f));
        fillShaded (g, outline, pal::curtain.darker (0.15f), 0.25f);

        {
            juce::Graphics::ScopedSaveState state (g);
            // The dome, highlight, band and box front are clipped to the box outline so that none
            // of them spills past its edge.
            g.reduceClipRegion (outline);

            // Brass dome on top, a darker hood mouth, and the box front below the stage edge.
            juce::Path dome;
            dome.addEllipse (696.0f, 560.0f, 66.0f, 78.0f);
            fillShaded (g, dome, pal::brass, 0.35f);
            inkStroke (g, dome, 2.5f);

            highlight (g, outline, pal::cream, 0.18f, 7.0f);

            juce::Path domeRing;
            domeRing.startNewSubPath (700.0f, 598.0f);
            domeRing.quadraticTo (729.0f, 606.0f, 758.0f, 598.0f);
            inkStroke (g, domeRing, 2.0f, pal::ink.withAlpha (0.7f));

            juce::Path band;
            band.startNewSubPath (575.0f, 752.0f);
            band.quadraticTo (727.0f, 735.0f, 880.0f, 756.0f);
            inkStroke (g, band, 6.0f, pal::mustard);
            inkStroke (g, band, 1.5f, pal::ink.withAlpha (0.6f));

            juce::Path front;
            front.addRectangle (590.0f, 794.0f, 270.0f, 120.0f);
            fillShaded (g, front, pal::woodDark, 0.2f);
            hatch (g, front, pal::ink.withAlpha (0.15f), 11.0f, 0.0f, 1.2f, rng);
            juce::Path frontEdge;
            frontEdge.startNewSubPath (596.0f, 794.0f);
            frontEdge.lineTo (852.0f, 794.0f);
            inkStroke (g, frontEdge, 3.0f);
        }

        // The outline is stroked after the clipped scope ends, so the full width of its line is
        // drawn over the edges of the clipped details.
        inkStroke (g, outline, 3.5f);

        for (float x : { 612.0f, 842.0f })
            paintScrew (g, { x, 818.0f }, 4.5f, rng);

        // The two curved arrows beside the dial, drawn mirror-symmetric about x = 727.
        auto arrow = foregroundoutlines::leftArrow();

        // The identity transform draws the left arrow, and the mirror transform draws its twin.
        // Each arrow is filled and then stroked with the same transform.
        for (auto t : { juce::AffineTransform(), foregroundoutlines::mirrorAboutTiltDial() })
        {
            g.setColour (arrowColour);
            g.fillPath (arrow, t);
            g.setColour (pal::ink);
            g.strokePath (arrow, juce::PathStrokeType (2.5f, juce::PathStrokeType::curved,
                                                       juce::PathStrokeType::rounded), t);
        }

        // A trim band across the box front, in the arrows' colour where the overlay stretches
        // it into them.
        {
            juce::Graphics::ScopedSaveState state (g);
            // The outline is rebuilt and the box is clipped again because the earlier clip ended
            // with its scope.
            g.reduceClipRegion (foregroundoutlines::prompterBox());
            // The band takes its y and height (831 and 7) from layout::arrowColourStrip, so the
            // pixels the overlay stretches into the arrows are in the arrows' colour. Its 290-unit
            // width then runs across the whole clipped box.
            auto band = juce::Rectangle<float> (580.0f, layout::arrowColourStrip.getY(), 290.0f,
                                                layout::arrowColourStrip.getHeight());
            g.setColour (arrowColour);
            g.fillRect (band);
            juce::Path edges;
            edges.startNewSubPath (band.getX(), band.getY() - 1.0f);
            edges.lineTo (band.getRight(), band.getY() - 1.0f);
            edges.startNewSubPath (band.getX(), band.getBottom() + 1.0f);
            edges.lineTo (band.getRight(), band.getBottom() + 1.0f);
            inkStroke (g, edges, 2.0f, pal::ink.withAlpha (0.8f));
        }

        // A plain backdrop puts the face at 676, 728, which is where the overlay lifts it from. A
        // redone one puts the face at the tilt dial's own place, 676, 676.
        auto face = tilt == TiltPlace::plain ? layout::plainTiltFace : layout::funDials[1];
        auto plate = tilt == TiltPlace::plain ? layout::plainTiltPlate : layout::funReadouts[1];
        paintDialFace (g, face, rng);
        paintReadoutPlate (g, plate, rng);
        drawLettering (g, "TILT", { 680.0f, 638.0f, 94.0f, 36.0f }, 20.0f, 3.8f, pal::cream,
                       juce::Justification::centred, 2.0f);
    }

    //==========================================================================
    juce::Image paintFunStage (StageOptions options)
    {
        auto image = makeCanvas (designWidth, designHeight, true);
        juce::Graphics g (image);

        // Each part draws from its own seed, so the variants of the backdrop (plain, redone,
        // clean plate) agree pixel for pixel wherever they show the same thing.
        g.fillAll (pal::panelDark);
        {
            Rng rng (seedFor ("stage"));
            paintStage (g, rng);
        }
        {
            Rng rng (seedFor ("frame"));
            juce::Path frame;
            frame.addRectangle (0.0f, 0.0f, (float) designWidth, (float) designHeight);
            frame.addRectangle (layout::stageWindow);
            // Even-odd winding turns the inner rectangle into a hole, so the wooden frame covers
            // everything except the stage window.
            frame.setUsingNonZeroWinding (false);
            juce::Graphics::ScopedSaveState state (g);
            // The frame is clipped to y < 770. Its part below the window would be covered by the
            // front panel anyway.
            g.reduceClipRegion (juce::Rectangle<int> (0, 0, designWidth, (int) layout::stageWindow.getBottom()));
            fillShaded (g, frame, pal::woodDark, 0.15f);
            juce::Path inner;
            inner.addRectangle (layout::stageWindow);
            inkStroke (g, inner, 4.0f);
        }
        {
            Rng rng (seedFor ("sign"));
            paintHangingSign (g, rng);
        }
        {
            Rng rng (seedFor ("front panel"));
            paintFrontPanel (g, rng);
        }
        {
            Rng rng (seedFor ("prompter box"));
            paintPrompterBox (g, options.tilt, rng);
        }
        {
            Rng rng (seedFor ("bypass"));
            paintBypassStrip (g, options.bypassLettering, rng);
        }

        // The grain is too faint to darken the light bypass plate, whose pixels the overlay
        // sorts into lettering and plate by brightness.
        paperGrain (image, image.getBounds(), seedFor ("grain"), 0.035f);
        return image;
    }

    juce::Image opaqueRgb (const juce::Image& argb)
    {
        // Converting to RGB drops the alpha channel. This matches the catalogue entries for the
        // redone, clean and mock-up backdrops, which have no alpha, and drawEditorImage rejects an
        // image whose alpha does not match.
        return argb.convertedToFormat (juce::Image::RGB);
    }
}

juce::Image drawFunBackdrop()
{
    // The plain layout with lettering, kept as ARGB, because the catalogue records background.png
    // as having alpha.
    return paintFunStage ({ TiltPlace::plain, true });
}

namespace
{
    // The redone layout serves both the patch and the overlay's mock-up: drawn once.
    const juce::Image& redoneStage()
    {
        // A function-local static is painted on the first call only; later calls to
        // drawBackdropRedo or drawReferenceMockup return this same image.
        static const juce::Image image = opaqueRgb (paintFunStage ({ TiltPlace::redone, true }));
        return image;
    }
}

juce::Image drawBackdropRedo()
{
    return redoneStage();
}

juce::Image drawBypassClean()
{
    // Painted fresh on each call, without the bypass lettering and slot. Every part of it that is
    // also in background.png matches it pixel for pixel, because each part uses its own seed.
    return opaqueRgb (paintFunStage ({ TiltPlace::plain, false }));
}

juce::Image drawReferenceMockup()
{
    return redoneStage();
}

juce::Image drawBottomFirePatch()
{
    // The front of the stage floor where the fire burns underneath: scorched boards and
    // a warm glow from below, fading out upwards; blended over the backdrop at (16, 640).
    auto image = makeCanvas (1416, 134, true);
    // The patch is 1416 wide, matching the stage window, and 134 high. Placed at (16, 640), it
    // reaches down to y = 774, just past the window's bottom at 770.
    juce::Graphics g (image);
    Rng rng (seedFor ("bottom fire patch"));
    auto w = (float) image.getWidth(), h = (float) image.getHeight();

    g.setGradientFill (juce::ColourGradient (pal::ink.withAlpha (0.0f), 0.0f, 0.0f,
                                             pal::ink.withAlpha (0.45f), 0.0f, h, false));
    // The base darkening runs from fully transparent at the top to 0.45 ink at the bottom, so the
    // upper edge blends into the backdrop.
    g.fillRect (0.0f, 0.0f, w, h);

    // Scorch stains: long, ragged, darkest at the front edge.
    for (int i = 0; i < 46; ++i)
    {
        // Starting x values go down to -40 so that some stains enter from beyond the left edge.
        auto x = rng.range (-40.0f, w);
        auto sw = rng.range (60.0f, 180.0f);
        auto top = rng.range (h * 0.25f, h * 0.7f);
        juce::Path stain;
        // Each stain starts and ends 4 units below the image, so it runs off the bottom edge
        // instead of showing a closed base. Its ragged top lies between 25% and 70% of the height,
        // plus the random offsets.
        stain.startNewSubPath (x, h + 4.0f);
        stain.quadraticTo (x + sw * 0.1f, top + rng.range (0.0f, 20.0f), x + sw * 0.35f, top);
        stain.quadraticTo (x + sw * 0.55f, top + rng.range (-12.0f, 10.0f), x + sw * 0.7f, top + rng.range (0.0f, 24.0f));
        stain.quadraticTo (x + sw * 0.9f, top + 30.0f, x + sw, h + 4.0f);
        stain.closeSubPath();
        auto wobbly = wobble (stain, rng, 3.0f, 10.0f);
        // Each stain fades in from transparent at its own top to an opacity between 0.25 and 0.45
        // at the bottom, so the stains are darkest at the front edge.
        g.setGradientFill (juce::ColourGradient (pal::ink.withAlpha (0.0f), 0.0f, top,
                                                 pal::ink.withAlpha (rng.range (0.25f, 0.45f)), 0.0f, h, false));
        g.fillPath (wobbly);
    }

    // Heat glowing up between the boards.
    g.setGradientFill (juce::ColourGradient (pal::flameOrange.withAlpha (0.0f), 0.0f, h * 0.55f,
                                             pal::flameRed.withAlpha (0.38f), 0.0f, h, false));
    // The glow fills only the lower 45% of the image, rising from transparent orange at its top to
    // red at 0.38 opacity at the bottom.
    g.fillRect (0.0f, h * 0.55f, w, h * 0.45f);

    // A few embers caught in the cracks.
    for (int i = 0; i < 44; ++i)
    {
        // Embers lie only in the lowest 20% of the image, stopping 3 units above the bottom.
        auto x = rng.range (0.0f, w);
        auto y = rng.range (h * 0.8f, h - 3.0f);
        auto r = rng.range (1.0f, 2.6f);
        // A radial halo of radius 3r is filled over a 6r by 6r square, with a small yellow core
        // drawn on top of it.
        g.setGradientFill (juce::ColourGradient (pal::flameOrange.withAlpha (0.75f), x, y,
                                                 pal::flameRed.withAlpha (0.0f), x + r * 3.0f, y, true));
        g.fillEllipse (x - r * 3.0f, y - r * 3.0f, r * 6.0f, r * 6.0f);
        g.setColour (pal::flameYellow);
        g.fillEllipse (x - r * 0.5f, y - r * 0.4f, r, r * 0.8f);
    }

    return image;
}

} // namespace artgen
