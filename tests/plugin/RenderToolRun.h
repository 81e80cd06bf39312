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

// Every file and folder under `root` with its bytes (anything but a regular file with its kind
// alone), to show that a run changed nothing.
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

// The sizes an RF64 file's "ds64" chunk declares: all zero, as a streaming writer leaves them,
// unless given.
struct Ds64Sizes
{
    juce::int64 riff = 0;
    juce::int64 data = 0;
    juce::int64 sampleCount = 0;
};

// An RF64 file: a "ds64" chunk declaring `sizes`, then `chunks` in their order as riffWav makes
// them, but for the "data" chunk, whose size is all bits set unless given (its size is the ds64
// chunk's), and the RIFF size, all bits set.
juce::MemoryBlock rf64Wav (const Ds64Sizes& sizes, std::vector<Chunk> chunks);

// A 16-byte "fmt " chunk of these fields, whatever they are.
Chunk rawFormatChunk (int formatTag, int channels, juce::uint32 sampleRate, juce::uint32 byteRate, int blockAlign,
                      int bitsPerSample);

// A 16-byte "fmt " chunk with any format tag (1 integer, 3 floating point), channel count (the
// header's unsigned 16-bit field) and bits per sample.
Chunk formatChunk (int formatTag, int channels, int bitsPerSample, int sampleRate = 48000);

// A WAVE_FORMAT_EXTENSIBLE "fmt " chunk of integers (or 32-bit floats) of `bitsPerSample` bits,
// of which `validBits` (all, unless given) are valid.
Chunk extensibleFormatChunk (bool floatingPoint, int channels, int bitsPerSample, int validBits = 0);

// A "data" chunk holding `bytes` bytes of a ramp.
Chunk rampData (int bytes);

// A "data" chunk of `frames` frames of a quiet sine in each of `channels` channels: integers of
// `bitsPerSample` bits (8-bit ones unsigned) or, with `floatingPoint`, 32-bit floats. Each
// channel's sine has a phase of its own, so that channels swapped or a frame dropped show.
Chunk sineData (int channels, int bitsPerSample, bool floatingPoint, int frames);

// The samples of sineData's chunk, as a correct reader gives them: each integer divided by the
// full scale of its size (8-bit ones less 128 first), each float as it is.
juce::AudioBuffer<float> sineSamples (int channels, int bitsPerSample, bool floatingPoint, int frames);

// Parameter values in their own units, by parameter id ("drive" in dB, "mix" in percent, ...).
using Settings = std::map<juce::String, float>;

// What calderine-render makes of `input` with `settings`, made in this process instead: the
// plug-in's processor, prepared, set and primed as the tool does, fed in blocks of the tool's size
// with its latency compensated, so the result lines up with the input frame by frame.
juce::AudioBuffer<float> renderInProcess (const juce::AudioBuffer<float>& input, double sampleRate,
                                          const Settings& settings = {});

// Every sample of the WAV file `file`, as the framework's reader gives them (empty when it is none).
juce::AudioBuffer<float> readSamples (const juce::File& file);

// The largest difference between two signals' samples; infinite when their shapes differ.
float largestDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b);

// Float rounding between the tool's render and the one made in this process.
constexpr float renderTolerance = 1.0e-6f;

// A WAV file of a format chunk and `frames` frames of channels * bits / 8 bytes each (at least
// one byte) of a ramp.
juce::MemoryBlock handMadeWav (int formatTag, int channels, int bitsPerSample, int frames);

// The framework's reader of the WAV file `file`; null when the file is missing or is no WAV.
std::unique_ptr<juce::AudioFormatReader> readWav (const juce::File& file);
} // namespace rendertest
