/*
 * Builds and runs the plug-in window. It takes the shared artwork, creates the animated scene from
 * the current parameter values, and adds the foreground overlay. It then adds four rotary dials,
 * each bound to a parameter and paired with an editable readout, plus the bypass and details
 * buttons and the details pane. Appearance changes come either from the processor's change
 * broadcasts or from the pane's callback. Both routes run applyAppearance, which reads
 * `processor.appearance` and restyles the window. The destructor cuts every callback into the
 * editor before any member is destroyed.
 */
#include "editor/KorvaneEditor.h"

#include "editor/DialReadouts.h"
#include "editor/KorvaneDetailsPane.h"
#include "editor/KorvaneEditorLayout.h"
#include "editor/KorvaneEditorPainting.h"
#include "editor/KorvaneForegroundOverlay.h"
#include "editor/KorvaneLookAndFeel.h"
#include "editor/KorvanePalette.h"
#include "editor/SharedArtwork.h"
#include "plugin/KorvaneProcessor.h"
#include "plugin/PanicPlatformControls.h"
#include "scene/PlatformCharacterScene.h"

#include <cmath>

using namespace korvanepalette;

namespace
{
// Indexed in the readouts' dial order: drive, tilt, output, mix.
const std::array<juce::String, 4> names { "Saturation", "Tilt", "Output", "Mix" };
// Values a double-click with Alt returns to (the attachment then puts in the parameters' own
// defaults, which are the same).
constexpr std::array<double, 4> defaults { -7.2, 0.0, 0.0, 100.0 };

double parameterValue (KorvaneProcessor& processor, const juce::String& id)
{
    // Returns 0 for an id the value tree does not know.
    if (auto* value = processor.valueTreeState.getRawParameterValue (id))
        return static_cast<double> (value->load());
    return 0.0;
}

std::unique_ptr<panicplatformview::PlatformCharacterScene> makeScene (const SharedArtwork& a, double tilt, double displayedSaturation,
                                                                     double mixPercent)
{
    // Passes every atlas in the order the scene's constructor takes them, followed by the three
    // starting values.
    return std::make_unique<panicplatformview::PlatformCharacterScene> (
        a.referencePlatform, a.foreground, a.korvaneAtlas, a.bassDrumPanicAtlas, a.mainBodyFireAtlas,
        a.bassGuitarPanicAtlas, a.smallAttachmentFireAtlas, a.cymbalPanicAtlas, a.bottomWideFireAtlas,
        a.bottomSimmerFireAtlas, a.bottomMediumFireAtlas, a.tambourineHappyAtlas, a.bassDrumIdleAtlas,
        a.bassGuitarIdleAtlas, a.cymbalIdleAtlas, a.tambourineNervousAtlas, a.bassDrumNervousAtlas,
        a.bassGuitarNervousAtlas, a.cymbalNervousAtlas, a.tambourineBackflipAtlas, a.bassGuitarSlapSoloAtlas,
        a.bassDrumNailBlowAtlas, a.cymbalBowAtlas, a.smokeCoverAtlas, a.smokePuff,
        tilt, displayedSaturation, mixPercent);
}

juce::String tooltipFor (size_t dial)
{
    // Any index past mix gets the mix text.
    switch (dial)
    {
        case korvanereadouts::drive:
            return "Recommended to turn this up high, adjust Tilt to the desired balance, and then reduce Saturation as required.";
        case korvanereadouts::tilt:
            return juce::String (juce::CharPointer_UTF8 ("Tilt \xe2\x88\x92" "4.5 to +4.5 dB/octave. Positive values increase high-frequency "
                                                         "saturation; negative values emphasize lows. Default 0.0."));
        case korvanereadouts::output:
            return "Processed signal gain before Mix (dB).";
        case korvanereadouts::mix:
        default:
            return juce::String (juce::CharPointer_UTF8 ("Mix 0\xe2\x80\x93" "100%. Zero returns the matched unity dry reference. Default 100%."));
    }
}

struct LabelColours
{
    juce::Colour text, background, outline;
};

void setReadoutColours (juce::Label& readout, const LabelColours& colours)
{
    // The text keeps the same colour whether or not the label is being edited.
    readout.setColour (juce::Label::textColourId, colours.text);
    readout.setColour (juce::Label::textWhenEditingColourId, colours.text);
    readout.setColour (juce::Label::backgroundWhenEditingColourId, colours.background);
    readout.setColour (juce::Label::outlineWhenEditingColourId, colours.outline);
}

// The artwork, with workers already decoding what the window reads and shows first while the
// window is being built.
std::shared_ptr<const SharedArtwork> artworkPreparedFor (const KorvaneProcessor& processor)
{
    auto artwork = SharedArtwork::acquire();
    // Workers are started for the look that will be shown first: Serious when appearance is 1.
    artwork->prepare (processor.appearance.load() == 1);
    return artwork;
}

const LabelColours funReadoutColours { ink, paper, ink };
const LabelColours seriousReadoutColours { seriousInk, juce::Colour (0xff151a1cu), seriousAmber };
} // namespace

KorvaneEditor::KorvaneEditor (KorvaneProcessor& processor)
    : juce::AudioProcessorEditor (processor),
      processorRef (processor),
      sharedArtwork (artworkPreparedFor (processor)),
      background (sharedArtwork->funBackdrop),
      bypassCleanPlate (sharedArtwork->bypassCleanPlate),
      bypassPlate (sharedArtwork->bypassPlate),
      seriousBackground (sharedArtwork->seriousBackground),
      headerByline (sharedArtwork->headerByline)
{
    using panicplatformcontrols::displayedSaturationForDrive;

    // The scene starts from the parameters as they are; afterwards only the dials feed it.
    const double tilt = parameterValue (processorRef, "tilt");
    // The scene takes the saturation on the displayed 0 to 10 scale, not in dB.
    const double displayedSaturation = displayedSaturationForDrive (parameterValue (processorRef, "drive"));
    const double mixPercent = parameterValue (processorRef, "mix");
    scene = makeScene (*sharedArtwork, tilt, displayedSaturation, mixPercent);
    // The scene's pictures are prepared only for the Fun look, because the scene is hidden in
    // Serious.
    if (processorRef.appearance.load() != 1)
        scene->preparePictures();
    lookAndFeel = std::make_unique<KorvaneLookAndFeel>();

    setLookAndFeel (lookAndFeel.get());
    setOpaque (true);

    addAndMakeVisible (*scene);
    // The overlay takes the address of the scene's smoke effects, so it has to be created after
    // the scene.
    foregroundOverlay = std::make_unique<KorvaneForegroundOverlay> (background,
                                                                    sharedArtwork->referenceMockup,
                                                                    sharedArtwork->plainBackground,
                                                                    &scene->smokeEffects,
                                                                    bypassPlate);
    addAndMakeVisible (*foregroundOverlay);
    scene->onSmokeCoverChanged = [this] { repaintSmokeCover(); };

    const float startAngle = 1.22f * juce::MathConstants<float>::pi;
    // The travel runs from 1.22π to 2.78π, a span of 1.56π centred on 2π (twelve o'clock).
    const float endAngle = 2.78f * juce::MathConstants<float>::pi;
    for (size_t k = 0; k < dials.size(); ++k)
    {
        auto& dial = dials[k];
        dial.setName (names[k]);
        dial.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        dial.setRotaryParameters (startAngle, endAngle, true);
        dial.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        // Dragging 190 pixels covers the full range.
        dial.setMouseDragSensitivity (190);
        dial.setDoubleClickReturnValue (true, defaults[k], juce::ModifierKeys::altModifier);
        dial.setWantsKeyboardFocus (true);
        addAndMakeVisible (dial);

        // The attachment sets the dial's starting value before onValueChange is assigned, so that
        // first value reaches no handler and the readouts are filled in the second loop.
        sliderAttachments[k] = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (processorRef.valueTreeState, korvanereadouts::parameterIds[k], dial);

        auto& readout = readouts[k];
        readout.setName (names[k] + " precise value");
        // Opens for editing on double-click only, and losing focus does not discard typed text.
        readout.setEditable (false, true, false);
        readout.setJustificationType (juce::Justification::centred);
        readout.setBorderSize ({ 0, 0, 0, 0 });
        setReadoutColours (readout, funReadoutColours);
        // The editor hears each committed readout edit through the label listener.
        readout.addListener (this);
        addAndMakeVisible (readout);

        dial.onValueChange = [this, k] { onDialValueChanged (k); };
    }

    // The drive is shown and typed on the 0 to 10 scale, not in dB.
    dials[0].textFromValueFunction = [] (double value) { return korvanereadouts::driveText (value); };
    // Changes the slider's own text conversions, so typed drive values are read on the 0 to 10
    // scale.
    dials[0].valueFromTextFunction = [] (const juce::String& text) { return korvanereadouts::driveFromText (text); };

    for (size_t k = 0; k < dials.size(); ++k)
    {
        dials[k].setTooltip (tooltipFor (k));
        readouts[k].setTooltip (tooltipFor (k));
        updateReadout (k);
    }

    scene->setDisplayedSaturation (displayedSaturationForDrive (dials[0].getValue()));
    // Re-sends drive and mix from the dials, whose values the attachments have now set.
    scene->setMixPercent (dials[3].getValue());

    bypassButton.setName ("Bypass");
    bypassButton.setTooltip ({});
    addAndMakeVisible (bypassButton);
    bypassAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (processorRef.valueTreeState, "bypass", bypassButton);

    detailsButton.setName ("Details");
    detailsButton.setClickingTogglesState (false);
    detailsButton.setTooltip ({});
    // A click does not toggle the button itself; setDetailsVisible sets its state.
    detailsButton.onClick = [this] { setDetailsVisible (! detailsPane->isVisible()); };
    addAndMakeVisible (detailsButton);

    detailsButton.toFront (false);
    // Raises both buttons above the scene and the overlay, with bypass on top.
    bypassButton.toFront (false);

    detailsPane = std::make_unique<KorvaneDetailsPane> (processorRef, [this] { closeDetails(); }, [this] { applyAppearance(); },
                                                       sharedArtwork->detailsPanel);
    // Added hidden; it shows only through setDetailsVisible.
    addChildComponent (*detailsPane);

    setResizable (true, false);
    // The limits run from half to full design size, both 4:3.
    setResizeLimits (728, 546, 1448, 1086);
    if (auto* constrainer = getConstrainer())
        constrainer->setFixedAspectRatio (4.0 / 3.0);

    // Registering first means any appearance change after this point reaches applyAppearance.
    processorRef.addChangeListener (this);
    applyAppearance();
    // Setting the size last lays out a window whose children all exist.
    setSize (900, 675);
}

KorvaneEditor::~KorvaneEditor()
{
    // Nothing may call back into a half-destroyed editor: a readout being edited is closed
    // without committing (a closing window sets no parameter), and the scene, the processor and
    // the look-and-feel let go of the editor before any member goes.
    for (auto& readout : readouts)
    {
        readout.removeListener (this);
        // Passing true discards the text being edited instead of committing it.
        readout.hideEditor (true);
    }
    // Attachment updates during teardown can then no longer reach onDialValueChanged.
    for (auto& dial : dials)
        dial.onValueChange = nullptr;

    scene->onSmokeCoverChanged = nullptr;
    processorRef.removeChangeListener (this);
    setLookAndFeel (nullptr);
}

void KorvaneEditor::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // Reacts only to broadcasts from this editor's own processor.
    if (source == static_cast<juce::ChangeBroadcaster*> (&processorRef))
        applyAppearance();
}

void KorvaneEditor::applyAppearance()
{
    const bool wasSerious = serious;
    serious = processorRef.appearance.load() == 1;
    // Artwork is prepared only when the look actually flips; repeated calls with the same look
    // skip it.
    if (serious != wasSerious)
    {
        sharedArtwork->prepare (serious);
        if (! serious)
            scene->preparePictures();
    }

    lookAndFeel->setSerious (serious);
    // Makes the children pick up the new look's colours and drawing.
    sendLookAndFeelChange();

    if (serious)
        funSurface.clear();
    scene->setVisible (! serious);
    foregroundOverlay->setVisible (! serious);

    for (auto& readout : readouts)
        setReadoutColours (readout, serious ? seriousReadoutColours : funReadoutColours);

    // Keeps the pane's box and toggle in step, without running the pane's own handlers.
    detailsPane->refreshAppearance();
    resized();
    repaint();
}

void KorvaneEditor::setDetailsVisible (bool visible)
{
    // A repeated request returns early and changes nothing.
    if (visible == detailsPane->isVisible())
        return;

    if (visible)
    {
        // The pane is refreshed before it is shown, so it never shows stale values.
        detailsPane->refreshAppearance();
        detailsPane->setVisible (true);
        detailsButton.setToggleState (true, juce::dontSendNotification);
        // Raises the pane above the buttons without taking keyboard focus.
        detailsPane->toFront (false);
    }
    else
    {
        detailsPane->setVisible (false);
        detailsButton.setToggleState (false, juce::dontSendNotification);
    }
}

void KorvaneEditor::showDetails (bool show)
{
    setDetailsVisible (show);
}

void KorvaneEditor::closeDetails()
{
    // The Close button runs this; it does the same as the hiding branch of setDetailsVisible.
    if (! detailsPane->isVisible())
        return;

    detailsPane->setVisible (false);
    detailsButton.setToggleState (false, juce::dontSendNotification);
}
