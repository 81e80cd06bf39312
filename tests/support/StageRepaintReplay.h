#pragma once

// Paints a stage the way the framework does: after each change only inside the area the
// scene asked to have repainted, over what was painted before. Compared with a full paint of
// the same moment, any difference is something the scene forgot to repaint.

#include "tests/support/SceneTestAccess.h"

#include <juce_graphics/juce_graphics.h>

namespace stagetest
{

/** How far two pictures of equal size differ. */
struct PictureDifference
{
    int pixels = 0;
    /** Bounds of the differing pixels; empty when none differ. */
    juce::Rectangle<int> where;
};

inline PictureDifference differenceBetween (const juce::Image& a, const juce::Image& b)
{
    jassert (a.getBounds() == b.getBounds() && a.getFormat() == juce::Image::ARGB && b.getFormat() == juce::Image::ARGB);

    PictureDifference difference;
    const juce::Image::BitmapData first (a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData second (b, juce::Image::BitmapData::readOnly);

    for (int y = 0; y < a.getHeight(); ++y)
    {
        const auto* rowA = reinterpret_cast<const juce::uint32*> (first.getLinePointer (y));
        const auto* rowB = reinterpret_cast<const juce::uint32*> (second.getLinePointer (y));
        for (int x = 0; x < a.getWidth(); ++x)
        {
            if (rowA[x] == rowB[x])
                continue;

            ++difference.pixels;
            difference.where = difference.where.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1)
                                                          : difference.where.getUnion ({ x, y, 1, 1 });
        }
    }

    return difference;
}

class StageRepaintReplay
{
public:
    explicit StageRepaintReplay (panicplatformview::PlatformCharacterScene& sceneToPaint)
        : scene (sceneToPaint), canvas (juce::Image::ARGB, scene.getWidth(), scene.getHeight(), true)
    {
        repaintAll();
    }

    /** What the framework does when the scene is shown or hidden. */
    void repaintAll() { repaint (canvas.getBounds()); }

    /** Repaints only the area the scene last asked for. */
    void repaintPending() { repaint (panicplatformview::SceneTestAccess::pendingRepaint (scene)); }

    /** The scene painted whole, now. */
    juce::Image fullPaint() const
    {
        juce::Image whole (juce::Image::ARGB, canvas.getWidth(), canvas.getHeight(), true);
        juce::Graphics g (whole);
        scene.paint (g);
        return whole;
    }

    /** The picture built up from the repaints. */
    const juce::Image& picture() const { return canvas; }

    /** The full paint of the last comparison. */
    const juce::Image& lastFullPaint() const { return full; }

    /** Compares the picture with a full paint of the scene now. */
    PictureDifference compare()
    {
        full = fullPaint();
        return differenceBetween (canvas, full);
    }

private:
    void repaint (juce::Rectangle<int> area)
    {
        area = area.getIntersection (canvas.getBounds());
        if (area.isEmpty())
            return;

        canvas.clear (area);
        juce::Graphics g (canvas);
        g.reduceClipRegion (area);
        scene.paint (g);
    }

    panicplatformview::PlatformCharacterScene& scene;
    juce::Image canvas;
    juce::Image full;
};

} // namespace stagetest
