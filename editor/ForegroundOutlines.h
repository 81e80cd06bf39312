#pragma once

// The outlines of the stage front that the foreground overlay redraws over the animated stage,
// in the 1448 x 1086 design space. The artwork draws the prompter's box round the tilt dial and
// the arrows beside it to these same outlines, so that the overlay's layers line up with them.

#include <juce_graphics/juce_graphics.h>

namespace foregroundoutlines
{
namespace detail
{
    // The ground round the tilt dial and its readout, below the rounded cap at its top: from
    // the cap's right foot (759.5, 619) round to its left foot (696, 618), then closed.
    inline void addGroundBelowCap (juce::Path& p)
    {
        p.cubicTo (810.0f, 637.0f, 842.0f, 687.0f, 853.0f, 751.0f);
        p.lineTo (870.0f, 751.0f);
        p.cubicTo (884.0f, 750.0f, 895.0f, 763.0f, 895.0f, 780.0f);
        p.lineTo (887.0f, 791.0f);
        p.lineTo (849.0f, 794.0f);
        p.lineTo (854.0f, 875.0f);
        p.cubicTo (855.0f, 898.0f, 837.0f, 910.0f, 816.0f, 910.0f);
        p.lineTo (626.0f, 910.0f);
        p.cubicTo (604.0f, 908.0f, 594.0f, 897.0f, 594.0f, 876.0f);
        p.lineTo (600.0f, 794.0f);
        p.lineTo (573.0f, 794.0f);
        p.cubicTo (558.0f, 792.0f, 551.0f, 784.0f, 550.0f, 775.0f);
        p.cubicTo (549.0f, 759.0f, 562.0f, 746.0f, 583.0f, 746.0f);
        p.cubicTo (593.0f, 681.0f, 637.0f, 635.0f, 696.0f, 618.0f);
        p.closeSubPath();
    }
} // namespace detail

/** The prompter's box round the tilt dial with the rounded cap on top (y 562 to 619); the
    overlay redraws it beneath the smoke cover. */
inline juce::Path prompterBox()
{
    juce::Path p;
    p.startNewSubPath (697.5f, 618.0f);
    p.lineTo (699.8f, 588.0f);
    p.cubicTo (700.5f, 573.0f, 712.0f, 562.0f, 727.0f, 562.0f);
    p.cubicTo (743.0f, 562.0f, 756.4f, 574.0f, 758.5f, 588.0f);
    p.lineTo (759.5f, 619.0f);
    detail::addGroundBelowCap (p);
    return p;
}

/** The same box without its rounded cap; the overlay redraws it above the smoke cover. */
inline juce::Path prompterBoxWithoutCap()
{
    juce::Path p;
    p.startNewSubPath (696.0f, 618.0f);
    p.cubicTo (716.0f, 611.0f, 740.0f, 611.0f, 759.5f, 619.0f);
    detail::addGroundBelowCap (p);
    return p;
}

/** The arrow left of the tilt dial. */
inline juce::Path leftArrow()
{
    juce::Path p;
    p.startNewSubPath (658.0f, 782.0f);
    p.cubicTo (644.0f, 774.0f, 635.0f, 755.0f, 638.0f, 741.0f);
    p.lineTo (630.0f, 741.0f);
    p.lineTo (647.0f, 716.0f);
    p.lineTo (665.0f, 743.0f);
    p.lineTo (654.0f, 742.0f);
    p.cubicTo (650.0f, 757.0f, 652.0f, 771.0f, 661.0f, 782.0f);
    p.closeSubPath();
    return p;
}

/** The arrow right of the tilt dial. */
inline juce::Path rightArrow()
{
    juce::Path p;
    p.startNewSubPath (784.0f, 782.0f);
    p.cubicTo (794.0f, 767.0f, 797.0f, 752.0f, 797.0f, 740.0f);
    p.lineTo (787.0f, 740.0f);
    p.lineTo (805.0f, 715.0f);
    p.lineTo (823.0f, 742.0f);
    p.lineTo (813.0f, 742.0f);
    p.cubicTo (809.0f, 762.0f, 800.0f, 775.0f, 784.0f, 782.0f);
    p.closeSubPath();
    return p;
}

/** The reflection about x = 727, the tilt dial's centre line: x' = 1454 - x. */
inline juce::AffineTransform mirrorAboutTiltDial()
{
    return juce::AffineTransform (-1.0f, 0.0f, 1454.0f, 0.0f, 1.0f, 0.0f);
}
} // namespace foregroundoutlines
