#pragma once

#include <juce_graphics/juce_graphics.h>

// The five colours every drawing function of the editor shares. Fun uses ink on paper; Serious
// uses light ink on dark surfaces with an amber accent.
namespace korvanepalette
{
// Fun text, outlines and shadows; the tick of a ticked box in both appearances.
inline const juce::Colour ink { 0xff17150fu };
// Fun surfaces (buttons, boxes, menus, tooltips) and the editor's background fill.
inline const juce::Colour paper { 0xfff3e3bdu };
// Fun pressed or selected surfaces, the Fun popup-menu highlight.
inline const juce::Colour darkPaper { 0xffd5bd8eu };
// Serious text.
inline const juce::Colour seriousInk { 0xffefedeau };
// Serious accent (hover and focus marks), the fill of a ticked box in both appearances.
inline const juce::Colour seriousAmber { 0xffe5844du };
} // namespace korvanepalette
