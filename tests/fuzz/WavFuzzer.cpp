// libFuzzer harness for the render tool's reading of its input WAV: every input is read as
// calderine-render reads --in (its chunks walked, its format checked, then the framework's reader
// over a format made from the checked fields and the audio alone), block by block to its end. A
// refusal is one of the tool's one-line failures; anything else that goes wrong (a hang, a crash,
// a read past the end, a division by zero) is a finding.

#include "tools/calderine-render/Failure.h"
#include "tools/calderine-render/WavInput.h"

#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    // Read in place, not copied: a read past the input's end is one the sanitizer sees.
    auto source = std::make_unique<juce::MemoryInputStream> (data, size, false);

    try
    {
        calderinerender::WavInput input (std::move (source), "input");
        juce::AudioBuffer<float> block (input.format().channels, 512);

        while (input.read (block, block.getNumSamples()) > 0)
        {
        }
    }
    catch (const calderinerender::Failure&)
    {
    }

    return 0;
}
