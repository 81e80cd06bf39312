#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class KorvaneProcessor;

// The one place that decides which editor a processor opens: the plug-in's own window. It lives
// in its own target (calderine_editor_factory), so that the processor's library does not depend
// on the editor's, which depends on it.
juce::AudioProcessorEditor* createKorvaneProcessorEditor (KorvaneProcessor& processor);
