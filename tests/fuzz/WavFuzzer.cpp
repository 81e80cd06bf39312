// libFuzzer harness for the render tool's reading of its input WAV: every input is read as
// calderine-render reads --in (its chunks walked, then the framework's reader over the format and
// the audio alone), every sample included. A refusal is one of the tool's one-line failures;
// anything else that goes wrong (a hang, a crash, a read past the end) is a finding.

#include "tools/calderine-render/Failure.h"
#include "tools/calderine-render/WavInput.h"

#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    // Read in place, not copied: a read past the input's end is one the sanitizer sees.
    auto input = std::make_unique<juce::MemoryInputStream> (data, size, false);
    double sampleRate = 0.0;

    try
    {
        calderinerender::readWavAudio (std::move (input), "input", sampleRate);
    }
    catch (const calderinerender::Failure&)
    {
    }

    return 0;
}
