/*
 * Paints the two dial looks with vector drawing, and all positions are given in design units.
 * drawGrip clips to a ring-shaped outline and fills two gradients. It then draws 88 knurl ridges
 * from a direction table that is built once on first use and turned by the dial angle on each
 * call. pointerAngle interpolates an angle. The two pointer painters build their shapes in a frame
 * where the pointer points to twelve o'clock, then place them with one rotate-then-translate
 * transform. Apart from that static table, the functions share no state.
 */
#include "editor/DialDrawing.h"

#include "editor/KorvanePalette.h"

#include <array>
#include <cmath>
#include <utility>

namespace calderineserious
{
namespace
{
// One entry in the static direction table per ridge, so this count also sets the ridge spacing of
// 2π/88.
constexpr int ridgeCount = 88;

// The clip of the grip: the top ellipse (radii 112 by 108) extended downward by the 17-unit
// side wall, less the flat centre. The control offsets are the usual quarter-circle constant
// 0.5522847 times the radii.
juce::Path gripOutline()
{
    juce::Path p;
    p.startNewSubPath (-112.0f, 0.0f);
    p.cubicTo (-112.0f, -59.64675521850586f, -61.85589599609375f, -108.0f, 0.0f, -108.0f);
    p.cubicTo (61.85589599609375f, -108.0f, 112.0f, -59.64675521850586f, 112.0f, 0.0f);
    // The side wall is a straight 17-unit drop at each end of the horizontal diameter.
    p.lineTo (112.0f, 17.0f);
    // The lower half-ellipse is the top ellipse moved down by the wall height, so it reaches y 108
    // + 17 = 125.
    p.cubicTo (112.0f, 76.64675903320312f, 61.85589599609375f, 125.0f, 0.0f, 125.0f);
    p.cubicTo (-61.85589599609375f, 125.0f, -112.0f, 76.64675903320312f, -112.0f, 17.0f);
    p.closeSubPath();
    // Even-odd filling turns the radius-101 ellipse added next into a hole, which keeps the flat
    // centre out of the clip.
    p.setUsingNonZeroWinding (false);
    p.addEllipse (-101.0f, -101.0f, 202.0f, 202.0f);
    return p;
}

// Leaves `colour` set on the context; every caller sets its own colour, so nothing relies on what
// was there before.
void drawLine (juce::Graphics& g, juce::Point<float> a, juce::Point<float> b, juce::Colour colour, float width)
{
    g.setColour (colour);
    g.drawLine (juce::Line<float> (a, b), width);
}
} // namespace

void drawGrip (juce::Graphics& g, juce::Point<float> centre, float scale, float angle, int column)
{
    // The negated comparison also rejects a NaN scale, because NaN > 0 is false.
    if (! (scale > 0.0f) || ! std::isfinite (scale) || ! std::isfinite (angle))
        return;

    // The ridges are spaced slightly unevenly so that the knurl does not read as a machined
    // gear; the directions are computed once and turned by the dial angle on every paint.
    static const auto material = []
    {
        std::array<std::pair<float, float>, ridgeCount> directions {};
        for (int i = 0; i < ridgeCount; ++i)
        {
            const float fi = (float) i;
            // The jitter shifts each ridge by at most 0.09 of one spacing. Ridge 0 gets theta 0,
            // stored as (sin, cos) = (0, 1), which is twelve o'clock.
            const float theta = juce::MathConstants<float>::twoPi * (fi + 0.09f * std::sin (1.71f * fi)) / (float) ridgeCount;
            directions[(size_t) i] = { std::sin (theta), std::cos (theta) };
        }
        return directions;
    }();

    // Restores the transform and the clip on every return after this point, so the caller's
    // context comes back unchanged.
    const juce::Graphics::ScopedSaveState saved (g);
    // Scaling first and then translating maps one grip unit to `scale` pixels around `centre`.
    g.addTransform (juce::AffineTransform::scale (scale).translated (centre));

    g.reduceClipRegion (gripOutline());

    juce::ColourGradient body (juce::Colour (0xff32302cu), -112.0f, -45.0f, juce::Colour (0xff090a0au), 112.0f, 115.0f, false);
    body.addColour (0.42, juce::Colour (0xff151616u));
    body.addColour (0.72, juce::Colour (0xff101111u));
    g.setGradientFill (body);
    // Covers the outline's whole bounding box, x −112 to 112 and y −108 to 125, so the clip alone
    // decides what is painted.
    g.fillRect (juce::Rectangle<float> (-112.0f, -108.0f, 224.0f, 233.0f));

    juce::ColourGradient top (juce::Colour (0xff8d8273u), -112.0f, -108.0f, juce::Colour (0xff252420u), 112.0f, 108.0f, false);
    top.addColour (0.4, juce::Colour (0xff48443du));
    top.addColour (0.62, juce::Colour (0xff171918u));
    g.setGradientFill (top);
    // Radii 112 by 108, which is the top face of the outline.
    g.fillEllipse (-112.0f, -108.0f, 224.0f, 216.0f);

    // Column 0 gives 1.0 and column 3 gives 0.925; columns outside 0 to 3 are clamped to those
    // ends.
    const float k = 1.0f - 0.025f * (float) juce::jlimit (0, 3, column);
    const float sinA = std::sin (angle);
    const float cosA = std::cos (angle);
    const auto black = juce::Colours::black;

    for (const auto& [sinT, cosT] : material)
    {
        // By the angle-addition formulas u = sin(theta + angle) and v = cos(theta + angle), so
        // each stored direction is turned without new trigonometry per ridge.
        const float u = sinT * cosA + cosT * sinA;
        const float v = cosT * cosA - sinT * sinA;
        // Each ridge runs from the 108 by 104 ellipse out to the 112 by 108 rim; y is negated so
        // that v = 1 points up.
        const juce::Point<float> p0 (108.0f * u, -104.0f * v);
        const juce::Point<float> p1 (112.0f * u, -108.0f * v);

        drawLine (g, p0, p1, black.withAlpha (0.92f), 2.3f);

        // The highlight is brightest toward the upper left. At the top (u 0, v 1) it is 0.38k; at
        // the right (u 1, v 0) it is 0.14k. It is then clamped to 0.08 to 0.68.
        float alpha = (0.26f - 0.12f * u + 0.12f * v) * k;
        alpha = alpha < 0.08f ? 0.08f : juce::jmin (alpha, 0.68f);
        const juce::Point<float> glint (-0.45f, -0.2f);
        drawLine (g, p0 + glint, p1 + glint, juce::Colour (0xffd4c9b6u).withAlpha (alpha), 0.85f);

        // Only ridges on the lower half continue down the side wall.
        if (v < 0.0f)
        {
            // Fades the wall stroke in just below the equator: v = −0.1 gives f = 0.5, and v ≤
            // −0.2 gives full strength.
            const float f = juce::jmin (1.0f, -5.0f * v);
            // The wall segment is as long as the wall is high, 17 units.
            const auto p2 = p1 + juce::Point<float> (0.0f, 17.0f);
            drawLine (g, p1, p2, black.withAlpha (0.92f * f), 2.6f);
            drawLine (g, p1 + juce::Point<float> (-0.6f, 0.0f), p2 + juce::Point<float> (-0.6f, -1.0f),
                      juce::Colour (0xffa69f90u).withAlpha (0.72f * alpha * f), 0.8f);
        }
    }

    g.setColour (juce::Colour (0xffbcb3a2u).withAlpha (0.55f));
    // An edge at radius 101.5 that rims the untouched flat centre.
    g.drawEllipse (-101.5f, -101.5f, 203.0f, 203.0f, 0.8f);
}
} // namespace calderineserious

namespace korvanedials
{
float pointerAngle (float startAngle, float endAngle, float proportion) noexcept
{
    // Not clamped, so a proportion outside 0 to 1 extrapolates. With start 1.22π and end 2.78π,
    // proportion 0.5 gives 2π, which is twelve o'clock.
    return startAngle + proportion * (endAngle - startAngle);
}

void drawSeriousPointer (juce::Graphics& g, juce::Point<float> centre, float scale, float angle,
                         float pointerStart, float pointerEnd, bool focused)
{
    // The capsule is built pointing up around its own origin, then rotated and moved to `centre`.
    const auto turn = juce::AffineTransform::rotation (angle).translated (centre);

    const float width = 7.0f * scale;
    juce::Path capsule;
    // The capsule spans y −pointerEnd to −pointerStart and is 7 units wide. Its corner radius is
    // half the width, so the ends are round.
    capsule.addRoundedRectangle (-width / 2.0f, -pointerEnd * scale, width, (pointerEnd - pointerStart) * scale,
                                 width / 2.0f, width / 2.0f);

    // The light falls from the upper left whatever the dial's angle, so the shadow offset does
    // not turn with the pointer.
    g.setColour (juce::Colours::black.withAlpha (0.28f));
    // The offset is added after the rotation, so it stays in screen axes whatever the angle.
    g.fillPath (capsule, turn.translated (1.5f * scale, 2.0f * scale));

    g.setColour (juce::Colour (0xff171b1du));
    // The stroke is centred on the edge and the fill drawn next covers its inner half, so a 1-unit
    // dark outline remains.
    g.strokePath (capsule, juce::PathStrokeType (2.0f * scale, juce::PathStrokeType::mitered, juce::PathStrokeType::butt), turn);

    g.setColour (korvanepalette::seriousInk);
    g.fillPath (capsule, turn);

    if (focused)
    {
        g.setColour (korvanepalette::seriousAmber.withAlpha (0.6f));
        // A ring of radius 97 units that does not turn with the pointer.
        g.drawEllipse (centre.x - 97.0f * scale, centre.y - 97.0f * scale, 194.0f * scale, 194.0f * scale, scale);
    }
}

void drawFunPointer (juce::Graphics& g, juce::Rectangle<float> area, float angle, bool focused)
{
    const float m = juce::jmin (area.getWidth(), area.getHeight());
    const auto centre = area.getCentre();
    const auto turn = juce::AffineTransform::rotation (angle).translated (centre);

    // The bar in a frame where the pointer points to twelve o'clock; its tail reaches a little
    // past the centre.
    const juce::Rectangle<float> bar (-0.0875f * m, -0.43f * m, 0.175f * m, 0.53f * m);
    const float wb = bar.getWidth();

    // This shadow turns with the pointer: it is part of the printed pointer, not cast by it.
    juce::Path shadow;
    // The offset is in pixels and sits in the bar's frame, which is why it turns with the
    // transform.
    shadow.addRoundedRectangle (bar.translated (2.0f, 3.0f), 0.3f * wb);
    g.setColour (korvanepalette::ink.withAlpha (0.7f));
    g.fillPath (shadow, turn);

    juce::Path body;
    body.addRoundedRectangle (bar, 0.28f * wb);
    g.setColour (korvanepalette::ink);
    g.fillPath (body, turn);

    const float inset = 0.025f * m;
    const juce::Rectangle<float> faceArea (bar.getX() + inset, bar.getY() + inset,
                                           juce::jmax (wb - 2.0f * inset, 0.0f),
                                           juce::jmax (bar.getHeight() - 2.0f * inset, 0.0f));
    juce::Path face;
    face.addRoundedRectangle (faceArea, 0.19f * wb);
    // The gradient is given in the context's coordinates, not the path's, so its end points are
    // turned by hand to follow the bar.
    g.setGradientFill (juce::ColourGradient (korvanepalette::paper, bar.getTopLeft().transformedBy (turn),
                                             korvanepalette::darkPaper, bar.getBottomRight().transformedBy (turn), false));
    g.fillPath (face, turn);

    const float glintX = bar.getX() + 0.048f * m;
    juce::Path glint;
    glint.startNewSubPath (glintX, bar.getY() + 0.07f * m);
    // The glint runs down the bar's left side, from 0.07m below its tip to 0.08m above its tail.
    glint.lineTo (glintX, bar.getBottom() - 0.08f * m);
    g.setColour (juce::Colour (0xfffff2d4u));
    g.strokePath (glint, juce::PathStrokeType (0.018f * m, juce::PathStrokeType::mitered, juce::PathStrokeType::butt), turn);

    if (focused)
    {
        g.setColour (korvanepalette::paper.withAlpha (0.7f));
        // Radius 0.43m, the reach of the bar's tip.
        g.drawEllipse (centre.x - 0.43f * m, centre.y - 0.43f * m, 0.86f * m, 0.86f * m, 1.0f);
    }
}
} // namespace korvanedials
