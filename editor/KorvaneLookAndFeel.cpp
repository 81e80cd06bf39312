/*
 * Draws the editor's buttons, toggles, combo boxes and rotary dials, and picks their fonts, in a
 * Fun or a Serious palette chosen by the `serious` flag. The colour ids in switchedColours are set
 * to their Fun values at construction and rewritten by setSerious. Every other colour and shape
 * reads `serious` at draw time. Particular controls are recognised by component name ("Details",
 * "Bypass", "Saturation") and by having an ancestor named "Details pane". Serious dials take their
 * centre, scale and pointer extent from slider properties that the editor must have set before
 * they draw.
 */
#include "editor/KorvaneLookAndFeel.h"

#include "editor/DialDrawing.h"
#include "editor/KorvaneFonts.h"
#include "editor/KorvanePalette.h"
#include "plugin/PanicPlatformControls.h"

#include <array>
#include <cmath>

using namespace korvanepalette;
using korvanefonts::detailsFont;
using korvanefonts::printedFont;

namespace
{
// Surface of boxes, menus and text editors in Serious.
const juce::Colour seriousSurface { 0xff242a2du };

// One colour id with its value in each palette.
struct ColourEntry
{
    int id;
    juce::Colour fun;
    juce::Colour serious;
};

// The colours the palette switch rewrites, in the order they are written.
const std::array<ColourEntry, 11>& switchedColours()
{
    // Built once, on first use. The constructor and setSerious walk the same list, so an id added
    // here is switched both ways.
    static const std::array<ColourEntry, 11> entries { {
        { juce::ComboBox::backgroundColourId, paper, seriousSurface },
        { juce::ComboBox::textColourId, ink, seriousInk },
        { juce::ComboBox::outlineColourId, ink, juce::Colour (0xff717779u) },
        { juce::PopupMenu::backgroundColourId, paper, seriousSurface },
        { juce::PopupMenu::textColourId, ink, seriousInk },
        { juce::PopupMenu::highlightedBackgroundColourId, darkPaper, juce::Colour (0xff63452fu) },
        { juce::PopupMenu::highlightedTextColourId, ink, seriousInk },
        { juce::TextEditor::backgroundColourId, paper, seriousSurface },
        { juce::TextEditor::textColourId, ink, seriousInk },
        { juce::TextEditor::outlineColourId, ink, juce::Colour (0xff717779u) },
        { juce::TextEditor::focusedOutlineColourId, ink, seriousAmber },
    } };
    return entries;
}

// r reduced by d on every side, never to a negative size.
juce::Rectangle<float> reducedBy (juce::Rectangle<float> r, float d)
{
    // Width 10 reduced by 6 gives width 0, not -2, with x moved right by 6.
    return { r.getX() + d, r.getY() + d, juce::jmax (r.getWidth() - 2.0f * d, 0.0f), juce::jmax (r.getHeight() - 2.0f * d, 0.0f) };
}

// Controls inside the details pane get larger minimum text sizes: the pane is shown scaled down
// with the window, and its texts must stay legible at the smallest window.
bool isInsideDetailsPane (const juce::Component& component)
{
    // Checks every ancestor up to the top, comparing the exact name "Details pane".
    for (auto* parent = component.getParentComponent(); parent != nullptr; parent = parent->getParentComponent())
        if (parent->getName() == "Details pane")
            return true;
    return false;
}

float readProperty (const juce::Slider& slider, const char* name)
{
    // A missing property reads as 0.0. The Serious dial code takes a zero scale as "not laid out".
    return (float) (double) slider.getProperties().getWithDefault (name, 0.0);
}
} // namespace

// Starts in Fun, which matches `serious` being false.
KorvaneLookAndFeel::KorvaneLookAndFeel()
{
    for (const auto& entry : switchedColours())
        setColour (entry.id, entry.fun);

    // The tooltip window keeps the paper look in both appearances.
    setColour (juce::TooltipWindow::backgroundColourId, paper);
    setColour (juce::TooltipWindow::textColourId, ink);
    setColour (juce::TooltipWindow::outlineColourId, ink);
}

KorvaneLookAndFeel::~KorvaneLookAndFeel() = default;

// Rewrites all eleven switched ids. Colours outside the list, such as the tooltip ones, stay Fun.
void KorvaneLookAndFeel::setSerious (bool shouldBeSerious)
{
    serious = shouldBeSerious;
    for (const auto& entry : switchedColours())
        setColour (entry.id, serious ? entry.serious : entry.fun);
}

// The colour passed in by the framework is ignored; each palette uses its own fixed colours.
void KorvaneLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                               bool highlighted, bool down)
{
    const auto r = reducedBy (button.getLocalBounds().toFloat(), 1.5f);

    if (serious)
    {
        // The Serious "Details" button is lettered on the background artwork; it only shows
        // the amber hover marks.
        if (button.getName() != "Details")
        {
            // The body is darker while the button is pressed.
            g.setColour (juce::Colour (down ? 0xff1a2022u : 0xff343a3du));
            g.fillRoundedRectangle (r, 3.0f);
            g.setColour (juce::Colour (0xff73797au));
            g.drawRoundedRectangle (r, 3.0f, 1.0f);
        }

        // Idle Serious buttons show no amber marks.
        if (! highlighted && ! down)
            return;

        // Pressing strengthens the amber fill (0.18 against 0.07) and moves the ring one pixel
        // further in.
        g.setColour (seriousAmber.withAlpha (down ? 0.18f : 0.07f));
        g.fillRoundedRectangle (reducedBy (r, 1.0f), 2.0f);
        g.setColour (seriousAmber.withAlpha (0.75f));
        g.drawRoundedRectangle (reducedBy (r, down ? 3.0f : 2.0f), 2.0f, 1.0f);
        return;
    }

    // Fun look: an ink shadow shifted (1, 2), a paper body that turns dark paper while pressed or
    // toggled on, an ink outline, and an inner ring that lightens on hover.
    g.setColour (ink.withAlpha (0.35f));
    g.fillRoundedRectangle (r.translated (1.0f, 2.0f), 4.0f);

    g.setColour (down || button.getToggleState() ? darkPaper : paper);
    g.fillRoundedRectangle (r, 4.0f);

    g.setColour (ink);
    g.drawRoundedRectangle (r, 4.0f, 1.5f);

    g.setColour (highlighted ? juce::Colour (0xfffff4dbu) : darkPaper);
    g.drawRoundedRectangle (reducedBy (r, 3.0f), 2.0f, 1.0f);
}

// Serious text is 0.43 of the height, at least 11 inside the details pane. Fun text is 0.42 of the
// height, limited to 10 (11 in the pane) up to 15. For a Fun button 20 high, 8.4 becomes 10; for
// one 40 high, 16.8 becomes 15.
juce::Font KorvaneLookAndFeel::getTextButtonFont (juce::TextButton& button, int buttonHeight)
{
    const bool inside = isInsideDetailsPane (button);
    const float h = (float) buttonHeight;

    if (serious)
    {
        const float size = 0.43f * h;
        return detailsFont (inside ? juce::jmax (size, 11.0f) : size, false);
    }

    const float lower = inside ? 11.0f : 10.0f;
    const float size = 0.42f * h;
    return printedFont (size < lower ? lower : juce::jmin (size, 15.0f), true);
}

void KorvaneLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    // The Serious Details button gets no text, since its label is part of the background artwork.
    if (serious && button.getName() == "Details")
        return;

    g.setColour (serious ? seriousInk : ink);
    g.setFont (getTextButtonFont (button, button.getHeight()));

    const auto bounds = button.getLocalBounds();
    // Text is inset 4 pixels at the sides and 2 at top and bottom, kept on one line, and shrunk to
    // fit when needed.
    g.drawFittedText (button.getButtonText(),
                      { bounds.getX() + 4, bounds.getY() + 2, juce::jmax (bounds.getWidth() - 8, 0), juce::jmax (bounds.getHeight() - 4, 0) },
                      juce::Justification::centred, 1);
}

void KorvaneLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool down)
{
    // Every toggle except the one named "Bypass" draws as a checkbox.
    if (button.getName() != "Bypass")
    {
        drawDetailsToggle (g, button, highlighted, down, button.hasKeyboardFocus (false));
        return;
    }

    const bool on = button.getToggleState();

    if (serious)
    {
        // A hovered toggle that is on shows the hover look, so the user sees that a click acts.
        const bool lit = down || (on && ! highlighted);
        if (! lit && ! highlighted)
            return;

        const auto r = reducedBy (button.getLocalBounds().toFloat(), 3.0f);
        g.setColour (seriousAmber.withAlpha (lit ? 0.16f : 0.07f));
        g.fillRoundedRectangle (r, 3.0f);
        g.setColour (seriousAmber.withAlpha (0.65f));
        g.drawRoundedRectangle (r, 3.0f, lit ? 2.0f : 1.0f);
        return;
    }

    // Fun: a round lamp that slides along the track printed on the background.
    const float w = (float) button.getWidth();
    const float h = (float) button.getHeight();
    const float d = 0.76f * h;
    const float diameter = 0.94f * d;
    const float x = on ? 0.97f * w - diameter - 1.0f : 0.665f * w + 1.0f;
    const float y = 0.11f * h + d / 2.0f - diameter / 2.0f;

    g.setColour (ink);
    // An ink disc shifted (1.5, 2) is the shadow. The lamp sits one pixel in, two pixels smaller.
    g.fillEllipse (x + 1.5f, y + 2.0f, diameter, diameter);

    const float inner = juce::jmax (diameter - 2.0f, 0.0f);
    const juce::Rectangle<float> lamp (x + 1.0f, y + 1.0f, inner, inner);

    if (on)
    {
        // A radial glow whose bright centre lies in the lamp's upper left.
        juce::ColourGradient glow (juce::Colour (0xffffd68au), x + 0.38f * diameter, y + 0.35f * diameter,
                                   juce::Colour (0xff9b3d16u), x + diameter, y + diameter, true);
        glow.addColour (0.62, juce::Colour (0xffed8c36u));
        g.setGradientFill (glow);
    }
    else
    {
        g.setGradientFill (juce::ColourGradient (paper, x, y, darkPaper, x + diameter, y + diameter, false));
    }
    g.fillEllipse (lamp);

    g.setColour (ink);
    g.drawEllipse (lamp, juce::jmax (0.035f * diameter, 1.0f));

    // The highlight ring is 0.74 of the diameter, inset 0.13 on each side, so it is centred; it
    // dims while pressed.
    const float ringSize = juce::jmax (diameter - 0.26f * diameter, 0.0f);
    g.setColour (juce::Colour (0xffffedceu).withAlpha (down ? 0.55f : 0.9f));
    g.drawEllipse ({ x + 0.13f * diameter, y + 0.13f * diameter, ringSize, ringSize }, juce::jmax (0.038f * diameter, 1.0f));
}

juce::Font KorvaneLookAndFeel::getPopupMenuFont()
{
    return serious ? detailsFont (16.0f, false) : printedFont (15.0f, false);
}

// The framework's button bounds are ignored; the arrow is always drawn 18 pixels in from the right
// edge.
void KorvaneLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int, juce::ComboBox&)
{
    const juce::Rectangle<float> body (1.0f, 1.0f, (float) width - 2.0f, (float) height - 2.0f);
    g.setColour (serious ? seriousSurface : paper);
    g.fillRoundedRectangle (body, 3.0f);
    g.setColour (serious ? juce::Colour (0xff73797au) : ink);
    g.drawRoundedRectangle (body, 3.0f, 1.5f);

    const float cx = (float) width - 18.0f;
    const float cy = (float) height / 2.0f;
    juce::Path arrow;
    arrow.addTriangle (cx - 4.0f, cy - 2.0f, cx + 4.0f, cy - 2.0f, cx, cy + 3.0f);
    g.setColour (serious ? seriousInk : ink);
    g.fillPath (arrow);
}

// 0.39 of the box height, at least 11 inside the details pane, with no upper limit.
juce::Font KorvaneLookAndFeel::getComboBoxFont (juce::ComboBox& box)
{
    float size = 0.39f * (float) box.getHeight();
    if (isInsideDetailsPane (box))
        size = juce::jmax (size, 11.0f);
    return serious ? detailsFont (size, false) : printedFont (size, false);
}

// Serious dials ignore the bounds passed in and draw at the centre and scale stored in the
// slider's properties. The column property picks the grip.
void KorvaneLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider)
{
    const bool focused = slider.hasKeyboardFocus (false);

    if (serious)
    {
        const float scale = readProperty (slider, "seriousScale");
        const juce::Point<float> centre (readProperty (slider, "seriousCentreX"), readProperty (slider, "seriousCentreY"));
        const int column = (int) slider.getProperties().getWithDefault ("seriousColumn", 0);
        const float angle = korvanedials::pointerAngle (rotaryStartAngle, rotaryEndAngle, sliderPos);

        // A dial whose value or place cannot be worked out shows nothing rather than a pointer
        // at a random place. Without a scale (the editor has not laid the dial out yet) the
        // grip and the pointer have no size anyway.
        if (! std::isfinite (angle) || ! (scale > 0.0f) || ! std::isfinite (scale)
            || ! std::isfinite (centre.x) || ! std::isfinite (centre.y))
            return;

        calderineserious::drawGrip (g, centre, scale, angle, column);
        korvanedials::drawSeriousPointer (g, centre, scale, angle, readProperty (slider, "seriousPointerStart"),
                                          readProperty (slider, "seriousPointerEnd"), focused);
        return;
    }

    // The Fun drive dial is printed with the 0 to 10 saturation scale, so its pointer follows
    // the displayed value rather than the parameter's own curve.
    float proportion = sliderPos;
    // The displayed value runs from 0 to 10, so dividing by 10 gives the pointer's 0 to 1
    // proportion.
    if (slider.getName() == "Saturation")
        proportion = (float) (panicplatformcontrols::displayedSaturationForDrive (slider.getValue()) / 10.0);

    const float angle = korvanedials::pointerAngle (rotaryStartAngle, rotaryEndAngle, proportion);
    if (! std::isfinite (angle))
        return;

    korvanedials::drawFunPointer (g, juce::Rectangle<int> (x, y, width, height).toFloat(), angle, focused);
}

// For a 30-high toggle, the box side is 0.48 x 30 = 14.4 (held within 12 to 24 and at most h - 6),
// and its top is floor(7.8) + 0.5 = 7.5. The half pixel puts one-pixel outlines on pixel centres.
void KorvaneLookAndFeel::drawDetailsToggle (juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool down, bool focused)
{
    const auto colour = serious ? seriousInk : ink;
    const auto bounds = button.getLocalBounds().toFloat();
    const auto r = reducedBy (bounds, 2.0f);
    const float w = bounds.getWidth();
    const float h = bounds.getHeight();

    if (highlighted || down)
    {
        g.setColour (colour.withAlpha (down ? 0.12f : 0.06f));
        g.fillRoundedRectangle (r, 3.0f);
    }

    if (focused)
    {
        g.setColour ((serious ? seriousAmber : ink).withAlpha (0.7f));
        g.drawRoundedRectangle (r, 3.0f, 1.0f);
    }

    const float side = juce::jmax (juce::jmin (juce::jmax (juce::jmin (0.48f * h, 24.0f), 12.0f), h - 6.0f), 0.0f);
    const float top = std::floor ((h - side) / 2.0f) + 0.5f;
    const juce::Rectangle<float> box (4.5f, top, side, side);
    // The outline is h / 40 wide, held between 1 and 1.5.
    const float lineWidth = juce::jlimit (1.0f, 1.5f, h / 40.0f);
    const bool on = button.getToggleState();

    // A ticked box is amber in both palettes, with an ink tick, so it reads the same in either
    // look.
    g.setColour (on ? seriousAmber : (serious ? seriousSurface : paper));
    g.fillRoundedRectangle (box, 2.5f);
    g.setColour (colour);
    g.drawRoundedRectangle (box, 2.5f, lineWidth);

    if (on)
    {
        juce::Path tick;
        tick.startNewSubPath (4.5f + 0.22f * side, top + 0.52f * side);
        tick.lineTo (4.5f + 0.44f * side, top + 0.74f * side);
        tick.lineTo (4.5f + 0.80f * side, top + 0.26f * side);
        g.setColour (ink);
        g.strokePath (tick, juce::PathStrokeType (juce::jmax (0.095f * side, 1.5f), juce::PathStrokeType::curved,
                                                  juce::PathStrokeType::rounded));
    }

    // Disabled labels are drawn at 0.8 opacity.
    g.setColour (colour.withAlpha (button.isEnabled() ? 1.0f : 0.8f));
    g.setFont (getDetailsToggleFont (button));
    // The label starts 8 pixels right of the box, whose left edge is at 4.5.
    g.drawText (button.getButtonText(),
                juce::Rectangle<float> (side + 12.5f, 3.0f, juce::jmax (w - side - 15.5f, 0.0f), juce::jmax (h - 6.0f, 0.0f)),
                juce::Justification::centredLeft, false);
}

juce::Font KorvaneLookAndFeel::getDetailsToggleFont (juce::ToggleButton& button)
{
    // A 64-high toggle gets size 25; inside the details pane the size never drops below 11.
    float size = (float) button.getHeight() * 25.0f / 64.0f;
    if (isInsideDetailsPane (button))
        size = juce::jmax (size, 11.0f);
    return serious ? detailsFont (size, false) : printedFont (size, false);
}
