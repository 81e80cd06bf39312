#include "editor/KorvaneEditor.h"

#include "editor/DialReadouts.h"
#include "plugin/KorvaneProcessor.h"
#include "plugin/PanicPlatformControls.h"
#include "scene/PlatformCharacterScene.h"

void KorvaneEditor::updateReadout (size_t index)
{
    auto& readout = readouts[index];
    // The user's typing wins until the edit ends; its end or the commit then shows the
    // canonical text.
    if (readout.isBeingEdited())
        return;
    readout.setText (korvanereadouts::readoutText (index, dials[index].getValue()), juce::dontSendNotification);
}

void KorvaneEditor::commitReadout (size_t index)
{
    if (auto typed = korvanereadouts::typedNumber (readouts[index].getText (false)))
    {
        // The drive is typed on the 0 to 10 scale; the others in their own unit, which the
        // dial's range clamps and snaps.
        const double value = index == korvanereadouts::drive ? panicplatformcontrols::driveForDisplayedSaturation (*typed) : *typed;

        if (auto* parameter = processorRef.valueTreeState.getParameter (korvanereadouts::parameterIds[index]))
        {
            // One gesture for the host: the attachment brackets only drags by itself.
            parameter->beginChangeGesture();
            dials[index].setValue (value, juce::sendNotificationSync);
            parameter->endChangeGesture();
        }
    }

    updateReadout (index);
}

void KorvaneEditor::readoutEditStarted (size_t index)
{
    textsBeforeEdit[index] = readouts[index].getText();
}

void KorvaneEditor::readoutEditEnded (size_t index)
{
    // Values that arrived during the edit were not shown. An edit that leaves the text as it
    // found it (Escape, nothing typed, focus lost without a change) commits nothing, so the
    // current value is shown here; a changed text goes on to commitReadout, which shows it.
    if (readouts[index].getText() == textsBeforeEdit[index])
        updateReadout (index);
}

void KorvaneEditor::onDialValueChanged (size_t index)
{
    using panicplatformcontrols::displayedSaturationForDrive;

    updateReadout (index);

    // The scene never reads the processor: the dials are its only source of values.
    const double value = dials[index].getValue();
    switch (index)
    {
        case korvanereadouts::drive: scene->setDisplayedSaturation (displayedSaturationForDrive (value)); break;
        case korvanereadouts::tilt: scene->setTilt (value); break;
        case korvanereadouts::mix: scene->setMixPercent (value); break;
        default: break;
    }
}
