/*
 * Builds the details pane and keeps it matched to the processor. The quality box is bound to the
 * "quality" parameter through an attachment. The appearance box and the Make default toggle write
 * to the processor, then read its state back through refreshAppearance, which sets `serious` and
 * the controls without notifications. Layout scales design rectangles by width only. Painting
 * scales the design space by width and height and chooses, from `serious`, either the Serious
 * panel image or a drawn Fun card.
 */
#include "editor/KorvaneDetailsPane.h"

#include "editor/KorvaneFonts.h"
#include "editor/KorvanePalette.h"
#include "plugin/KorvaneProcessor.h"

#include <KorvaneArtwork.h>

using namespace korvanepalette;

namespace
{
// Design rectangles of the children in the pane's 576-unit-wide design space.
const juce::Rectangle<int> qualityBoxDesign { 34, 126, 508, 52 };
// The appearance box and the toggle sit 8 design units apart.
const juce::Rectangle<int> appearanceBoxDesign { 34, 264, 508, 52 };
const juce::Rectangle<int> makeDefaultDesign { 34, 324, 508, 52 };
const juce::Rectangle<int> closeButtonDesign { 34, 562, 508, 52 };

// Each edge and size is scaled and rounded on its own, as everywhere in the editor, so that
// the pane lines up with the artwork at every window size.
juce::Rectangle<int> toPixels (juce::Rectangle<int> design, float scale)
{
    // At scale 0.5 the design rectangle (34, 126, 508, 52) becomes (17, 63, 254, 26).
    return { juce::roundToInt ((float) design.getX() * scale), juce::roundToInt ((float) design.getY() * scale),
             juce::roundToInt ((float) design.getWidth() * scale), juce::roundToInt ((float) design.getHeight() * scale) };
}

juce::String utf8 (const char* text)
{
    return juce::String (juce::CharPointer_UTF8 (text));
}
} // namespace

// When the caller passes no valid panel, the pane decodes one through the image cache from the
// embedded artwork.
KorvaneDetailsPane::KorvaneDetailsPane (KorvaneProcessor& p, std::function<void()> onClose, std::function<void()> appearanceChanged,
                                        juce::Image panel)
    : processor (p),
      onAppearanceChanged (std::move (appearanceChanged)),
      panelImage (panel.isValid() ? std::move (panel)
                                  : juce::ImageCache::getFromMemory (KorvaneArtwork::details_panel_png, KorvaneArtwork::details_panel_pngSize)),
      makeDefaultToggle ("Make default"),
      closeButton ("Close")
{
    setName ("Details pane");
    setOpaque (false);

    closeButton.setName ("Close Details");
    closeButton.onClick = std::move (onClose);

    qualityBox.setName ("Anti-aliasing quality");
    // The item at position i stands for quality choice i.
    qualityBox.addItem (utf8 ("Great (recommended) \xe2\x80\x94 16\xc3\x97 ADAA"), 1);
    qualityBox.addItem (utf8 ("Good (lower CPU) \xe2\x80\x94 4\xc3\x97 ADAA"), 2);
    // The items must exist before the attachment is made, because the attachment selects the item
    // for the parameter's current value.
    qualityAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ComboBoxAttachment> (processor.valueTreeState, "quality", qualityBox);

    appearanceBox.setName ("Appearance");
    appearanceBox.addItem ("Fun", 1);
    appearanceBox.addItem ("Serious", 2);
    // Ids 1 and 2 become appearances 0 (Fun) and 1 (Serious) through id − 1.
    appearanceBox.onChange = [this]
    {
        // No selection (id 0) asks for appearance -1, which the processor ignores.
        processor.setAppearance (appearanceBox.getSelectedId() - 1);
        // The owner restyles after the processor has taken the new appearance.
        if (onAppearanceChanged)
            onAppearanceChanged();
    };

    makeDefaultToggle.setName ("Make Default");
    makeDefaultToggle.setClickingTogglesState (true);
    makeDefaultToggle.setTooltip ("Use this appearance for new instances. Clear to default to the other appearance.");
    makeDefaultToggle.onClick = [this]
    {
        const bool on = makeDefaultToggle.getToggleState();
        const int current = processor.appearance.load();
        // Clearing the toggle makes the other appearance the default. A failed write is shown
        // by the refresh, which sets the toggle from what is actually stored.
        KorvaneProcessor::setDefaultAppearance (on ? current : 1 - current);
        refreshAppearance();
    };

    addAndMakeVisible (qualityBox);
    addAndMakeVisible (appearanceBox);
    addAndMakeVisible (makeDefaultToggle);
    addAndMakeVisible (closeButton);

    // Starts the controls and `serious` from the processor's current state.
    refreshAppearance();
}

KorvaneDetailsPane::~KorvaneDetailsPane() = default;

void KorvaneDetailsPane::refreshAppearance()
{
    const int appearance = processor.appearance.load();
    // Only appearance 1 counts as Serious; any other value paints the Fun card.
    serious = appearance == 1;
    // dontSendNotification keeps onChange from firing and writing the value back to the processor.
    appearanceBox.setSelectedId (appearance + 1, juce::dontSendNotification);
    makeDefaultToggle.setToggleState (appearance == KorvaneProcessor::defaultAppearance(), juce::dontSendNotification);
    makeDefaultToggle.setEnabled (true);
    repaint();
}

void KorvaneDetailsPane::resized()
{
    layoutContent();
}

void KorvaneDetailsPane::layoutContent()
{
    // Nothing is laid out until the pane has a width.
    if (getWidth() <= 0)
        return;

    // Uses width alone, since the owner sizes the pane from the design height.
    const float scale = (float) getWidth() / (float) designWidth;
    qualityBox.setBounds (toPixels (qualityBoxDesign, scale));
    appearanceBox.setBounds (toPixels (appearanceBoxDesign, scale));
    makeDefaultToggle.setBounds (toPixels (makeDefaultDesign, scale));
    closeButton.setBounds (toPixels (closeButtonDesign, scale));
}

void KorvaneDetailsPane::paint (juce::Graphics& g)
{
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);

    // Drawn before the design transform, so it is stretched in pixel coordinates to the whole
    // pane.
    if (serious && panelImage.isValid())
        g.drawImage (panelImage, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);

    // The scale can differ on each axis, and everything after this is given in 576 by 700 design
    // units.
    g.addTransform (juce::AffineTransform::scale ((float) getWidth() / (float) designWidth,
                                                  (float) getHeight() / (float) designHeight));

    const float h = (float) designHeight;
    if (! serious)
    {
        g.setColour (ink.withAlpha (0.4f));
        // The Fun card: a shadow offset by 2 by 3, a paper card, an ink border and an inner line
        // inset by 6.
        g.fillRoundedRectangle (5.0f, 6.0f, 570.0f, h - 6.0f, 10.0f);
        g.setColour (paper);
        g.fillRoundedRectangle (3.0f, 3.0f, 570.0f, h - 6.0f, 10.0f);
        g.setColour (ink);
        g.drawRoundedRectangle (3.0f, 3.0f, 570.0f, h - 6.0f, 10.0f, 2.5f);
        g.setColour (darkPaper);
        g.drawRoundedRectangle (9.0f, 9.0f, 558.0f, juce::jmax (h - 18.0f, 0.0f), 7.0f, 1.5f);
    }

    const auto textColour = serious ? seriousInk : ink;
    const auto dividerColour = serious ? juce::Colour (0xff53585au) : darkPaper;
    const auto font = [this] (float height, bool bold)
    { return serious ? korvanefonts::detailsFont (height, bold) : korvanefonts::printedFont (height, bold); };

    g.setColour (textColour);
    g.setFont (font (32.0f, true));
    g.drawText ("DETAILS", juce::Rectangle<float> (34.0f, 24.0f, 508.0f, 45.0f), juce::Justification::centredLeft, true);

    g.setColour (dividerColour);
    g.drawLine (34.0f, 84.0f, 542.0f, 84.0f, 1.0f);

    g.setColour (textColour);
    g.setFont (font (23.0f, true));
    g.drawText ("ANTI-ALIASING", juce::Rectangle<float> (34.0f, 94.0f, 508.0f, 26.0f), juce::Justification::centredLeft, true);

    g.setFont (font (22.0f, false));
    // At most two lines and no horizontal squashing (minimum scale 1.0).
    g.drawFittedText ("Stop playback before changing quality.\nReinitializes the audio engine.",
                      { 34, 184, 508, 44 }, juce::Justification::topLeft, 2, 1.0f);

    g.setFont (font (23.0f, true));
    g.drawText ("APPEARANCE", juce::Rectangle<float> (34.0f, 230.0f, 508.0f, 26.0f), juce::Justification::centredLeft, true);

    g.setColour (dividerColour);
    g.drawLine (34.0f, 382.0f, 542.0f, 382.0f, 1.0f);
}
