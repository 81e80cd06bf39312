#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class KorvaneProcessor;

// The one place that decides which editor a processor opens: the plug-in's own window. The
// processor only declares it; the bundle (bundle/EditorFactory.cpp, target
// calderine_editor_factory) defines it, since the editor depends on the processor and not the
// other way round. Every program that links the processor links the factory too.
juce::AudioProcessorEditor* createKorvaneProcessorEditor (KorvaneProcessor& processor);
