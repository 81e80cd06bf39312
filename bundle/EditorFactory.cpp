/*
 * Builds a new plug-in editor for the given processor and keeps no reference to it.
 */
#include "plugin/EditorFactory.h"

#include "editor/KorvaneEditor.h"
#include "plugin/KorvaneProcessor.h"

juce::AudioProcessorEditor* createKorvaneProcessorEditor (KorvaneProcessor& processor)
{
    return new KorvaneEditor (processor);
}
