// libFuzzer harness for the render tool's reading of its input WAV: every input is read twice, as
// calderine-render reads a file given with --in (at any position) and as it reads standard input
// (forward only, its length unknown), each time its chunks walked, its format checked, then the
// framework's reader over a format made from the checked fields and the audio alone, block by
// block to its end. A refusal is one of the tool's one-line failures; anything else that goes
// wrong (a hang, a crash, a read past the end, a division by zero) is a finding.

#include "tools/calderine-render/Failure.h"
#include "tools/calderine-render/WavInput.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

namespace
{
// The input as a pipe hands it over: its length unknown, a position ahead reached by reading what
// lies before it, one behind refused. The bytes are read where the fuzzer keeps them, not copied,
// so that a read past their end is one the sanitizer sees.
class ForwardOnlyStream : public juce::InputStream
{
public:
    ForwardOnlyStream (const std::uint8_t* dataToUse, size_t sizeToUse)
        : data (dataToUse), size ((juce::int64) sizeToUse)
    {
    }

    juce::int64 getTotalLength() override { return -1; }

    // A pipe knows it has ended only once a read has come short.
    bool isExhausted() override { return ended; }

    juce::int64 getPosition() override { return position; }

    bool setPosition (juce::int64 newPosition) override
    {
        if (newPosition < position)
            return false;

        const auto reached = std::min (newPosition, size);
        ended = ended || reached < newPosition;
        position = reached;
        return position == newPosition;
    }

    int read (void* destination, int bytes) override
    {
        const auto wanted = (int) std::min<juce::int64> (std::max (bytes, 0), size - position);

        if (wanted > 0)
            std::memcpy (destination, data + position, (size_t) wanted);

        position += wanted;
        ended = ended || wanted < bytes;
        return wanted;
    }

private:
    const std::uint8_t* const data;
    const juce::int64 size;
    juce::int64 position = 0;
    bool ended = false;
};

void readToTheEnd (std::unique_ptr<juce::InputStream> source)
{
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
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    // Read in place, not copied: a read past the input's end is one the sanitizer sees.
    readToTheEnd (std::make_unique<juce::MemoryInputStream> (data, size, false));
    readToTheEnd (std::make_unique<ForwardOnlyStream> (data, size));
    return 0;
}
