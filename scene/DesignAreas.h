#pragma once

// The rectangle rules the stage and its smoke share: the stage window, growing a repaint area
// by another one, and clipping an area to the window.

#include <juce_graphics/juce_graphics.h>

namespace panicplatformview
{

/** The stage window in the 1448 x 1086 design space. */
inline const juce::Rectangle<float> stageWindow { 16.0f, 16.0f, 1416.0f, 754.0f };

/** The smallest rectangle holding both; a rectangle whose width or height is 0 or less adds
    nothing, and the union with such a rectangle is the other one. */
inline juce::Rectangle<float> unionOfAreas (juce::Rectangle<float> a, juce::Rectangle<float> b) noexcept
{
    const auto isEmpty = [] (juce::Rectangle<float> r) { return ! (r.getWidth() > 0.0f && r.getHeight() > 0.0f); };

    if (isEmpty (b))
        return a;
    if (isEmpty (a))
        return b;

    const auto left = juce::jmin (a.getX(), b.getX());
    const auto top = juce::jmin (a.getY(), b.getY());
    const auto right = juce::jmax (a.getRight(), b.getRight());
    const auto bottom = juce::jmax (a.getBottom(), b.getBottom());
    return { left, top, right - left, bottom - top };
}

/** The part of `area` inside the stage window; (0, 0, 0, 0) when they do not meet. */
inline juce::Rectangle<float> clipToStageWindow (juce::Rectangle<float> area) noexcept
{
    const auto left = juce::jmax (stageWindow.getX(), area.getX());
    const auto top = juce::jmax (stageWindow.getY(), area.getY());
    const auto right = juce::jmin (stageWindow.getRight(), area.getX() + area.getWidth());
    const auto bottom = juce::jmin (stageWindow.getBottom(), area.getY() + area.getHeight());

    if (right - left < 0.0f || bottom - top < 0.0f)
        return {};

    return { left, top, right - left, bottom - top };
}

} // namespace panicplatformview
