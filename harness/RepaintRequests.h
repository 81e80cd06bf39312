#pragma once

// Writes down every area a component asks to have repainted, each request on its own and in
// the component's own pixels, as the framework passes them on to the window (which repaints
// the requested rectangles, not their bounding box). The component paints as before.

#include <juce_gui_basics/juce_gui_basics.h>

#include <utility>
#include <vector>

namespace testsupport
{

class RepaintRequests
{
public:
    /** Listens to `component` until this goes; `component` must outlive it. */
    explicit RepaintRequests (juce::Component& componentToWatch) : component (componentToWatch)
    {
        // The framework hands every repaint of a component to its cached image first.
        component.setCachedComponentImage (new Listener (*this));
        areas.clear();
    }

    ~RepaintRequests() { component.setCachedComponentImage (nullptr); }

    /** The areas asked for since the last take, oldest first; forgets them. */
    std::vector<juce::Rectangle<int>> take() { return std::exchange (areas, {}); }

private:
    struct Listener : juce::CachedComponentImage
    {
        explicit Listener (RepaintRequests& ownerToTell) : owner (ownerToTell) {}

        void paint (juce::Graphics& g) override { owner.component.paintEntireComponent (g, false); }

        bool invalidateAll() override
        {
            owner.areas.push_back (owner.component.getLocalBounds());
            return true;
        }

        bool invalidate (const juce::Rectangle<int>& area) override
        {
            owner.areas.push_back (area);
            return true;
        }

        void releaseResources() override {}

        RepaintRequests& owner;
    };

    juce::Component& component;
    std::vector<juce::Rectangle<int>> areas;

    JUCE_DECLARE_NON_COPYABLE (RepaintRequests)
};

} // namespace testsupport
