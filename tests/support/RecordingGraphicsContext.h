/*
 * Keeps a stack of states, each holding a transform, a clip rectangle in that transform's
 * coordinates and a resampling quality. saveState pushes a copy, restoreState pops one but never
 * the first, and transparency layers reduce to the same push and pop. addTransform composes the
 * new transform in front of the current one and maps the clip back through its inverse. drawImage
 * records the image with its own transform followed by the state's, plus the quality then in
 * force; fills, lines and glyphs change nothing.
 */
#pragma once

// A graphics context that draws nothing and writes down every image drawn: which image, the
// whole transform it was drawn through (the context's own transform included) and the
// resampling quality in force. Clipping is tracked as a bounding rectangle only.

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace stagetest
{

struct RecordedImage
{
    juce::Image image;
    juce::AffineTransform transform;
    juce::Graphics::ResamplingQuality quality;
};

class RecordingGraphicsContext : public juce::LowLevelGraphicsContext
{
public:
    // The base state: identity transform, the given area as clip and medium quality.
    explicit RecordingGraphicsContext (juce::Rectangle<int> area) { states.push_back ({ {}, area.toFloat(), juce::Graphics::mediumResamplingQuality }); }

    // In the order drawImage was called.
    std::vector<RecordedImage> drawn;

    bool isVectorDevice() const override { return false; }
    void setOrigin (juce::Point<int> o) override { addTransform (juce::AffineTransform::translation ((float) o.x, (float) o.y)); }
    void addTransform (const juce::AffineTransform& t) override
    {
        auto& s = states.back();
        // The clip is kept in current coordinates, so it is moved by the inverse: after a
        // translation by (10, 0), a clip starting at x 0 starts at x -10.
        s.clip = s.clip.transformedBy (t.inverted());
        // Points in the new coordinates go through `t` first, then through the transform already
        // in force.
        s.transform = t.followedBy (s.transform);
    }
    float getPhysicalPixelScaleFactor() override { return 1.0f; }

    bool clipToRectangle (const juce::Rectangle<int>& r) override { return reduceClip (r.toFloat()); }
    bool clipToRectangleList (const juce::RectangleList<int>& list) override { return reduceClip (list.getBounds().toFloat()); }
    // Exclusions leave the recorded clip unchanged.
    void excludeClipRectangle (const juce::Rectangle<int>&) override {}
    // Only the path's transformed bounds narrow the clip.
    void clipToPath (const juce::Path& p, const juce::AffineTransform& t) override { reduceClip (p.getBoundsTransformed (t)); }
    // The image's alpha is ignored; its transformed bounds stand in for it.
    void clipToImageAlpha (const juce::Image& image, const juce::AffineTransform& t) override
    {
        reduceClip (image.getBounds().toFloat().transformedBy (t));
    }
    bool clipRegionIntersects (const juce::Rectangle<int>& r) override { return states.back().clip.intersects (r.toFloat()); }
    juce::Rectangle<int> getClipBounds() const override { return states.back().clip.getSmallestIntegerContainer(); }
    bool isClipEmpty() const override { return states.back().clip.isEmpty(); }

    void saveState() override { states.push_back (states.back()); }
    void restoreState() override
    {
        // The base state is never popped, so an extra restore leaves the clip and transform as
        // they are.
        if (states.size() > 1)
            states.pop_back();
    }
    // Opacity is dropped; only the save and restore remain.
    void beginTransparencyLayer (float) override { saveState(); }
    void endTransparencyLayer() override { restoreState(); }

    void setFill (const juce::FillType&) override {}
    void setOpacity (float) override {}
    void setInterpolationQuality (juce::Graphics::ResamplingQuality q) override { states.back().quality = q; }

    void fillRect (const juce::Rectangle<int>&, bool) override {}
    void fillRect (const juce::Rectangle<float>&) override {}
    void fillRectList (const juce::RectangleList<float>&) override {}
    void fillPath (const juce::Path&, const juce::AffineTransform&) override {}
    void drawImage (const juce::Image& image, const juce::AffineTransform& t) override
    {
        // The quality is copied now, so a later change does not alter this record.
        drawn.push_back ({ image, t.followedBy (states.back().transform), states.back().quality });
    }
    void drawLine (const juce::Line<float>&) override {}
    // Kept only so that getFont returns the font last set.
    void setFont (const juce::Font& f) override { font = f; }
    const juce::Font& getFont() override { return font; }
    void drawGlyph (int, const juce::AffineTransform&) override {}

private:
    struct State
    {
        juce::AffineTransform transform;
        // In the coordinates of the current transform.
        juce::Rectangle<float> clip;
        juce::Graphics::ResamplingQuality quality;
    };

    // Returns whether any clip remains, which clipToRectangle passes on as its result.
    bool reduceClip (juce::Rectangle<float> area)
    {
        auto& s = states.back();
        s.clip = s.clip.getIntersection (area);
        return ! s.clip.isEmpty();
    }

    std::vector<State> states;
    juce::Font font;
};

} // namespace stagetest
