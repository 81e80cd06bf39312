#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/PrescaledPictures.h"
#include "imaging/TransformedImageCache.h"

namespace panicplatformview
{
class SmokeEffects;
}

// The front of the Fun stage, redrawn over the animated scene: the ground around the tilt dial
// (partly beneath, partly above the smoke cover), the smoke cover itself, the strip below the
// stage window, the dark lettering of the moved bypass plate, the tilt dial's face, the tilt
// readout's plate and the arrows beside the tilt dial. It lies over the whole editor, draws in
// the 1448 x 1086 design space scaled to its size, and takes no clicks, so every click reaches
// the control beneath. Message thread only.
class KorvaneForegroundOverlay : public juce::Component
{
public:
    // `smokeEffects` belongs to the scene and must outlive the overlay; it may be null (then no
    // smoke cover is drawn). Every image is 1448 x 1086, one pixel per design unit, except the
    // bypass plate (the 243 x 64 plate with its lettering). Any image may be invalid: its layer
    // is then left out.
    KorvaneForegroundOverlay (juce::Image background, juce::Image referenceMockup, juce::Image plainBackground,
                              const panicplatformview::SmokeEffects* smokeEffects, juce::Image bypassPlate);
    ~KorvaneForegroundOverlay() override;

    // The plate reduced to its dark lettering: in each row, the pixels from the first to the
    // last dark one (brightest channel below 0.55 of full scale) are copied, light ones between
    // included; everything else is transparent. An invalid plate gives an invalid image.
    static juce::Image isolateBypassPlate (const juce::Image& plate);

    void paint (juce::Graphics&) override;
    // A hidden overlay keeps no pictures.
    void visibilityChanged() override;

private:
    juce::Image background;      // the editor's composited Fun backdrop
    juce::Image referenceMockup; // the finished stage front
    juce::Image plainBackground; // the backdrop artwork without the editor's patches
    const panicplatformview::SmokeEffects* smokeEffects;
    juce::Image bypassLettering;
    juce::Path underSmokeOutline;
    juce::Path overSmokeOutline;
    juce::Path leftArrowOutline;
    juce::Path rightArrowOutline;
    // The fixed layers as painted at the overlay's size, and the smoke cover's frames as drawn
    // at it, shared with every overlay of that size (the 16 frames of its loop while the cover
    // shows; none held here while it does not).
    PrescaledPictures layerPictures;
    std::shared_ptr<imaging::TransformedImageCache> coverFrameCopies;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KorvaneForegroundOverlay)
};
