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

void KorvaneEditor::readoutEditEnded (size_t index, juce::TextEditor& outgoingEditor)
{
    // Whether the edit changed anything is read from the text the editor leaves, never from
    // the label's own text: the label takes the editor's text before this call or after it,
    // depending on how the edit ends. A changed text goes on to commitReadout, which shows the
    // value it set.
    if (outgoingEditor.getText() != textsBeforeEdit[index])
        return;

    // Nothing typed, Escape, or focus lost without a change: nothing is committed, and values
    // that arrived during the edit, which were not shown, are shown now. The outgoing editor
    // is given the same text, so that a label taking the editor's text after this call finds
    // no change, and does not commit the text of a value the host has since moved.
    updateReadout (index);
    outgoingEditor.setText (readouts[index].getText(), false);
}

size_t KorvaneEditor::readoutIndex (const juce::Label* label) const
{
    for (size_t k = 0; k < readouts.size(); ++k)
        if (label == &readouts[k])
            return k;
    return readouts.size();
}

void KorvaneEditor::labelTextChanged (juce::Label* label)
{
    if (const auto k = readoutIndex (label); k < readouts.size())
        commitReadout (k);
}

void KorvaneEditor::editorShown (juce::Label* label, juce::TextEditor&)
{
    if (const auto k = readoutIndex (label); k < readouts.size())
        readoutEditStarted (k);
}

void KorvaneEditor::editorHidden (juce::Label* label, juce::TextEditor& outgoingEditor)
{
    if (const auto k = readoutIndex (label); k < readouts.size())
        readoutEditEnded (k, outgoingEditor);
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
