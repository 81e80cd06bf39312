#include "editor/KorvaneEditor.h"

#include "editor/KorvaneDetailsPane.h"
#include "editor/KorvaneEditorLayout.h"
#include "editor/KorvaneFonts.h"
#include "editor/KorvaneForegroundOverlay.h"
#include "scene/PlatformCharacterScene.h"

using namespace korvanelayout;

void KorvaneEditor::resized()
{
    if (getWidth() <= 0 || getHeight() <= 0)
        return;

    const float s = scaleForWidth (getWidth());

    // Both stay sized to the window while hidden, so that switching back to Fun shows them at
    // once without a layout of their own.
    scene->setBounds (getLocalBounds());
    foregroundOverlay->setBounds (getLocalBounds());

    for (size_t k = 0; k < dials.size(); ++k)
        layOutDial (k, s);

    bypassButton.setBounds (toPixels (serious ? seriousBypassBounds : funBypassBounds, s));
    detailsButton.setBounds (toPixels (serious ? seriousDetailsBounds : funDetailsBounds, s));
    detailsPane->setBounds (juce::roundToInt (detailsPaneOrigin.x * s), juce::roundToInt (detailsPaneOrigin.y * s),
                            juce::roundToInt (detailsPaneWidth * s),
                            juce::roundToInt (static_cast<float> (KorvaneDetailsPane::designHeight) * s));

    detailsButton.toFront (false);
    bypassButton.toFront (false);
    if (detailsPane->isVisible())
        detailsPane->toFront (false);
}

void KorvaneEditor::layOutDial (size_t index, float s)
{
    auto& dial = dials[index];
    auto& readout = readouts[index];

    dial.setBounds (toPixels (serious ? seriousHitBounds[index] : funHitBounds[index], s));
    readout.setBounds (toPixels (serious ? seriousValueBounds[index] : funValueBounds[index], s));
    readout.setFont (serious ? korvanefonts::liveFont (40.0f * s, false)
                             : korvanefonts::funReadoutFont (juce::jmax (27.0f * s, 11.0f)));

    // The Serious knob drawing needs the knob's centre in the dial's own pixels and the scale;
    // they are kept up to date in Fun too, so that they are right the moment Serious is shown.
    auto& properties = dial.getProperties();
    properties.set ("seriousScale", static_cast<double> (s));
    properties.set ("seriousColumn", static_cast<int> (index));
    properties.set ("seriousCentreX", static_cast<double> (seriousFaceCentres[index].x * s - static_cast<float> (dial.getX())));
    properties.set ("seriousCentreY", static_cast<double> (seriousFaceCentres[index].y * s - static_cast<float> (dial.getY())));
    properties.set ("seriousPointerStart", static_cast<double> (seriousPointerStarts[index]));
    properties.set ("seriousPointerEnd", static_cast<double> (seriousPointerEnds[index]));
}

void KorvaneEditor::repaintSmokeCover()
{
    if (foregroundOverlay != nullptr && foregroundOverlay->isShowing())
        foregroundOverlay->repaint (toPixels (stageWindow, scaleForWidth (getWidth())));
}
