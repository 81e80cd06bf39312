#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class KorvaneProcessor;

// The one place that decides which editor a processor opens. Until the plug-in's own window
// exists it is the framework's generic parameter editor.
juce::AudioProcessorEditor* createKorvaneProcessorEditor (KorvaneProcessor& processor);
