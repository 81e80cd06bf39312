#pragma once

#include "tests/support/ProgramRun.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <map>
#include <memory>

// calderine-render run as a user runs it, and the WAV files its tests hand it.
namespace rendertest
{
// Runs the tool; see testsupport::runProgram for `asNobody`.
testsupport::ProgramRun runTool (const juce::StringArray& toolArgs, bool asNobody = false);

// Every file and folder under `root` with its bytes, to show that a run changed nothing.
std::map<juce::String, juce::MemoryBlock> snapshot (const juce::File& root);

// A 24-bit WAV file of a quiet sine written by the framework.
void writeWav (const juce::File& file, int channels, double rate, int length);

// A WAV file made by hand, with any format tag (1 integer, 3 floating point), channel count
// (the header's unsigned 16-bit field) and bits per sample, holding `frames` frames of
// channels * bits / 8 bytes each (at least one byte) of a ramp.
juce::MemoryBlock handMadeWav (int formatTag, int channels, int bitsPerSample, int frames);

std::unique_ptr<juce::AudioFormatReader> readWav (const juce::File& file);
} // namespace rendertest
