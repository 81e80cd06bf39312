#pragma once

// A host's window around a plug-in editor, without a window system in the way. The editor sits
// in a top-level component, as the plug-in wrapper puts it into the host's window, and that
// component's peer collects every repaint request of the component tree. When asked, it paints
// them as the Linux peer does at its next frame: the requested rectangles gathered into one
// rectangle list, the cleared image of their bounds, one paint of the whole tree clipped to
// that list through the look-and-feel's graphics context. A paint therefore costs what a host's
// UI thread pays for it, less the copy to the X server, and it happens exactly when the caller
// asks, never from a timer or the message loop.

#include <juce_gui_basics/juce_gui_basics.h>

namespace hostwindow
{

class CollectingPeer final : public juce::ComponentPeer
{
public:
    CollectingPeer (juce::Component& owner, int styleFlags) : juce::ComponentPeer (owner, styleFlags) {}

    /** Paints what was requested since the last paint, as the Linux peer's repaint manager does. */
    void performAnyPendingRepaintsNow() override
    {
        const auto region = pending;
        pending.clear();
        const auto total = region.getBounds();
        if (total.isEmpty())
            return;

        // The image is kept between paints and only grows, as the peer's is.
        if (! canvas.isValid() || canvas.getWidth() < total.getWidth() || canvas.getHeight() < total.getHeight())
            canvas = juce::Image (juce::Image::ARGB, total.getWidth(), total.getHeight(), false);

        auto clip = region;
        clip.offsetAll (-total.getX(), -total.getY());
        for (const auto& area : region)
            canvas.clear (area - total.getPosition());

        {
            auto context = getComponent().getLookAndFeel().createGraphicsContext (canvas, -total.getPosition(), clip);
            handlePaint (*context);
        }

        for (const auto& area : region)
            paintedPixels += (juce::int64) area.getWidth() * area.getHeight();
        ++paints;
    }

    void repaint (const juce::Rectangle<int>& area) override
    {
        pending.add (area);
        ++requests;
    }

    /** Whether anything waits to be painted. */
    bool hasPendingRepaints() const { return ! pending.isEmpty(); }

    /** Counts since the window opened: repaint requests, paints, and pixels painted. */
    juce::int64 requests = 0;
    juce::int64 paints = 0;
    juce::int64 paintedPixels = 0;

    void* getNativeHandle() const override { return nullptr; }
    void setVisible (bool) override {}
    void setTitle (const juce::String&) override {}
    void setBounds (const juce::Rectangle<int>& newBounds, bool) override { bounds = newBounds; }
    juce::Rectangle<int> getBounds() const override { return bounds; }
    juce::Point<float> localToGlobal (juce::Point<float> p) override { return p + bounds.getPosition().toFloat(); }
    juce::Point<float> globalToLocal (juce::Point<float> p) override { return p - bounds.getPosition().toFloat(); }
    void setMinimised (bool) override {}
    bool isMinimised() const override { return false; }
    void setFullScreen (bool) override {}
    bool isFullScreen() const override { return false; }
    void setIcon (const juce::Image&) override {}
    bool contains (juce::Point<int> p, bool) const override { return bounds.withZeroOrigin().contains (p); }
    juce::ComponentPeer::OptionalBorderSize getFrameSizeIfPresent() const override { return {}; }
    juce::BorderSize<int> getFrameSize() const override { return {}; }
    bool setAlwaysOnTop (bool) override { return true; }
    void toFront (bool) override {}
    void toBehind (juce::ComponentPeer*) override {}
    bool isFocused() const override { return false; }
    void grabFocus() override {}
    void setAlpha (float) override {}
    juce::StringArray getAvailableRenderingEngines() override { return { "Software Renderer" }; }
    void textInputRequired (juce::Point<int>, juce::TextInputTarget&) override {}

private:
    juce::Rectangle<int> bounds;
    juce::RectangleList<int> pending;
    juce::Image canvas;
};

/** The host's window: shows `editor` at once and follows its size; takes it out again when it goes.
    The editor must outlive the window. */
class HostWindow final : public juce::Component
{
public:
    explicit HostWindow (juce::Component& editorToShow) : editor (editorToShow)
    {
        addAndMakeVisible (editor);
        setSize (editor.getWidth(), editor.getHeight());
        addToDesktop (0);
        setVisible (true);
    }

    ~HostWindow() override
    {
        removeFromDesktop();
        removeChildComponent (&editor);
    }

    /** What the peer does at its next frame: paints every rectangle requested since the last. */
    void paintPending() { peer().performAnyPendingRepaintsNow(); }

    CollectingPeer& peer() { return *static_cast<CollectingPeer*> (getPeer()); }

    void childBoundsChanged (juce::Component* child) override
    {
        if (child == &editor)
            setSize (editor.getWidth(), editor.getHeight());
    }

protected:
    juce::ComponentPeer* createNewPeer (int styleFlags, void*) override { return new CollectingPeer (*this, styleFlags); }

private:
    juce::Component& editor;
};

} // namespace hostwindow
