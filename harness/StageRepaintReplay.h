#pragma once

// Paints a stage the way the framework does: after each change only inside the areas the
// scene asked to have repainted, each rectangle on its own, over what was painted before.
// Compared with a full paint of the same moment, any difference is something the scene forgot
// to repaint.

#include "harness/RepaintRequests.h"
#include "scene/PlatformCharacterScene.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace stagetest
{

/** How far two pictures of equal size differ. */
struct PictureDifference
{
    int pixels = 0;
    /** Bounds of the differing pixels; empty when none differ. */
    juce::Rectangle<int> where;
    /** The largest difference of one channel (premultiplied, 0 to 255) of a differing pixel. */
    int largestStep = 0;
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
            for (int shift = 0; shift < 32; shift += 8)
                difference.largestStep = juce::jmax (difference.largestStep,
                                                     std::abs ((int) ((rowA[x] >> shift) & 0xff) - (int) ((rowB[x] >> shift) & 0xff)));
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
        : scene (sceneToPaint), requests (scene), canvas (juce::Image::ARGB, scene.getWidth(), scene.getHeight(), true)
    {
        repaintAll();
    }

    /** What the framework does when the scene is shown or hidden. */
    void repaintAll()
    {
        requests.take();
        repaint ({ canvas.getBounds() });
    }

    /** Repaints only the areas the scene asked for since the last repaint. */
    void repaintPending() { repaint (requests.take()); }

    /** The picture built up from the repaints. */
    const juce::Image& picture() const { return canvas; }

    /** The scene painted whole at the last repaint. */
    const juce::Image& fullPaint() const { return full; }

    /** How far the picture differs from the scene painted whole. */
    PictureDifference compare() const { return differenceBetween (canvas, full); }

private:
    // The area takes its pixels from a whole paint of the moment. Painting through a clip
    // would do the same but for the renderer's own rounding: a transformed image is sampled
    // along each clipped span from the span's start, so pixels near detail can differ by a
    // few levels with the clip. Copying keeps the comparison about what was repainted.
    void repaint (const std::vector<juce::Rectangle<int>>& areas)
    {
        full = juce::Image (juce::Image::ARGB, canvas.getWidth(), canvas.getHeight(), true);
        {
            juce::Graphics g (full);
            scene.paint (g);
        }

        for (auto area : areas)
        {
            area = area.getIntersection (canvas.getBounds());
            if (area.isEmpty())
                continue;

            const juce::Image::BitmapData from (full, area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                                                juce::Image::BitmapData::readOnly);
            juce::Image::BitmapData to (canvas, area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                                        juce::Image::BitmapData::writeOnly);
            for (int y = 0; y < area.getHeight(); ++y)
                std::memcpy (to.getLinePointer (y), from.getLinePointer (y), (size_t) (area.getWidth() * from.pixelStride));
        }
    }

    panicplatformview::PlatformCharacterScene& scene;
    testsupport::RepaintRequests requests;
    juce::Image canvas;
    juce::Image full;
};

} // namespace stagetest
