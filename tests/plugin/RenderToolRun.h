#pragma once

#include "tests/support/ProgramRun.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// calderine-render run as a user runs it, and the WAV files its tests hand it.
namespace rendertest
{
// Runs the tool; see testsupport::runProgram for `asNobody`.
testsupport::ProgramRun runTool (const juce::StringArray& toolArgs, bool asNobody = false);

// Every file and folder under `root` with its bytes, to show that a run changed nothing.
std::map<juce::String, juce::MemoryBlock> snapshot (const juce::File& root);

// A 24-bit WAV file of a quiet sine written by the framework.
void writeWav (const juce::File& file, int channels, double rate, int length);

// One chunk of a WAV file made by hand: its id, what it holds, and the size its header declares
// (what it holds, unless given).
struct Chunk
{
    std::string id;
    std::string content;
    std::optional<juce::uint32> declaredSize = {};
};

// A RIFF WAVE file of `chunks` in their order, each with its pad byte when its content is odd.
// The RIFF size counts what follows it, unless given.
juce::MemoryBlock riffWav (const std::vector<Chunk>& chunks, std::optional<juce::uint32> declaredRiffSize = {});

// A 16-byte "fmt " chunk with any format tag (1 integer, 3 floating point), channel count (the
// header's unsigned 16-bit field) and bits per sample.
Chunk formatChunk (int formatTag, int channels, int bitsPerSample, int sampleRate = 48000);

// A WAVE_FORMAT_EXTENSIBLE "fmt " chunk of integers (or 32-bit floats) of `bitsPerSample` bits.
Chunk extensibleFormatChunk (bool floatingPoint, int channels, int bitsPerSample);

// A "data" chunk holding `bytes` bytes of a ramp.
Chunk rampData (int bytes);

// A "data" chunk of `frames` frames of a quiet sine in each of `channels` channels: integers of
// `bitsPerSample` bits (8-bit ones unsigned) or, with `floatingPoint`, 32-bit floats.
Chunk sineData (int channels, int bitsPerSample, bool floatingPoint, int frames);

// A WAV file of a format chunk and `frames` frames of channels * bits / 8 bytes each (at least
// one byte) of a ramp.
juce::MemoryBlock handMadeWav (int formatTag, int channels, int bitsPerSample, int frames);

std::unique_ptr<juce::AudioFormatReader> readWav (const juce::File& file);
} // namespace rendertest
