// libFuzzer harness for the saved-state reader: every input goes to setStateInformation of one
// processor, as a host hands over a project's state. An input that starts with the wrapper's
// magic number is passed as it is; any other input is taken as the document's text and wrapped
// the way copyXmlToBinary wraps it, so that mutations of the text are not wasted on the header.

#include "plugin/KorvaneProcessor.h"

#include <juce_events/juce_events.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

// The harness never opens a window: the editor (and its artwork) stay out of this build.
juce::AudioProcessorEditor* createKorvaneProcessorEditor (KorvaneProcessor&) { return nullptr; }

namespace
{
constexpr std::uint32_t magicXmlNumber = 0x21324356;

juce::MemoryBlock wrapped (const std::uint8_t* data, size_t size)
{
    juce::MemoryBlock blob;
    juce::MemoryOutputStream out (blob, false);
    out.writeInt ((int) magicXmlNumber);
    out.writeInt ((int) size);
    out.write (data, size);
    out.writeByte (0);
    out.flush();
    return blob;
}

// Made once and never destroyed: the fuzzer ends the process with exit(), where the framework's
// shutdown would run after parts of it were already gone.
KorvaneProcessor& processor()
{
    [[maybe_unused]] static auto* framework = new juce::ScopedJuceInitialiser_GUI();
    static auto* instance = new KorvaneProcessor();
    return *instance;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    if (size > (size_t) std::numeric_limits<int>::max() - 16)
        return 0;

    auto& target = processor();
    std::uint32_t magic = 0;

    if (size >= 4)
        std::memcpy (&magic, data, 4);

    if (juce::ByteOrder::swapIfBigEndian (magic) == magicXmlNumber)
    {
        // An exact-size copy, so that a read past its end is one the sanitizer sees.
        std::vector<std::uint8_t> blob (data, data + size);
        target.setStateInformation (blob.data(), (int) blob.size());
    }
    else
    {
        const auto blob = wrapped (data, size);
        target.setStateInformation (blob.getData(), (int) blob.getSize());
    }

    target.dispatchPendingMessages();
    return 0;
}
