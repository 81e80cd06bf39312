/*
 * Opens the framework's generic editor, which shows the processor's parameters.
 */
#include "plugin/EditorFactory.h"

#include "plugin/KorvaneProcessor.h"

juce::AudioProcessorEditor* createKorvaneProcessorEditor (KorvaneProcessor& processor)
{
    return new juce::GenericAudioProcessorEditor (processor);
}
