// The end of a state, as a host whose stream tells its size hands it to the bundle. The
// framework's VST3 wrapper takes the end of every state for its private-data trailer when it
// ends in "JUCEPrivateData" (the private data between a zero and its size, 64 bits each, then the
// identifier) and hands the processor what lies before it. A declared size that does not fit
// inside the state is no trailer: the processor is handed the whole state.
//
// A stream that tells its size is read into a block of exactly that size, so in the sanitizer
// build a size handed past the end of the state shows as a read past the end of that block.

#include "plugin/KorvaneProcessor.h"
#include "tests/plugin/CalderineHost.h"
#include "tests/plugin/SizeableMemoryStream.h"

#include <pluginterfaces/vst/ivstcomponent.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
constexpr const char* trailerIdentifier = "JUCEPrivateData";
constexpr juce::uint64 trailerIdentifierSize = std::char_traits<char>::length (trailerIdentifier);

juce::MemoryBlock stateOf (KorvaneProcessor& processor)
{
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    return state;
}

// The processor's own state, Serious and with the saturation up: nothing like a new instance.
juce::MemoryBlock plainState()
{
    KorvaneProcessor processor;
    processor.setAppearance (1);
    auto* drive = processor.valueTreeState.getParameter ("drive");
    drive->setValueNotifyingHost (drive->convertTo0to1 (6.0f));
    return stateOf (processor);
}

juce::String documentIn (const juce::MemoryBlock& processorState)
{
    const auto xml = juce::AudioProcessor::getXmlFromBinary (processorState.getData(), (int) processorState.getSize());
    return xml != nullptr ? xml->toString() : juce::String();
}

// The document of the processor's state inside the instance, as the host saves it.
juce::String documentOf (juce::AudioPluginInstance& instance)
{
    juce::MemoryBlock saved;
    instance.getStateInformation (saved);
    return documentIn (hosttest::unwrapComponentState (saved));
}

// `state`, then a trailer holding `privateData` that declares `declaredSize` bytes of it.
juce::MemoryBlock withTrailer (const juce::MemoryBlock& state, const juce::MemoryBlock& privateData,
                               juce::uint64 declaredSize)
{
    juce::MemoryOutputStream out;
    out << state;
    out.writeInt64 (0);
    out << privateData;
    out.writeInt64 ((juce::int64) declaredSize);
    out.write (trailerIdentifier, trailerIdentifierSize);
    return out.getMemoryBlock();
}

// Private data as the framework writes it for a plug-in without a bypass parameter of its own.
juce::MemoryBlock bypassPrivateData()
{
    juce::ValueTree privateData (trailerIdentifier);
    privateData.setProperty ("Bypass", true, nullptr);
    juce::MemoryOutputStream out;
    privateData.writeToStream (out);
    return out.getMemoryBlock();
}

// The document of `plain` behind a header that announces text up to `past` bytes beyond the end
// of the state, with no NUL on the way, then a trailer's size and identifier. Subtracted, the
// declared size wraps the state's size around to just what the announced text needs: a reader
// handed that size would read on past the end of the state. Handed the whole state, it refuses
// a text longer than the state.
juce::MemoryBlock textRunningPastTheEnd (const juce::MemoryBlock& plain, juce::uint64 past)
{
    const auto textSize = (juce::uint64) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (plain.getData(), 4));
    const auto stateSize = 8 + textSize + 8 + trailerIdentifierSize;
    const auto wrappingSize = 0 - (past + 2 * 8 + trailerIdentifierSize);

    juce::MemoryOutputStream out;
    out.write (plain.getData(), 4);
    out.writeInt ((int) (stateSize + past - 8));
    out.write (juce::addBytesToPointer (plain.getData(), 8), (size_t) textSize);
    out.writeInt64 ((juce::int64) wrappingSize);
    out.write (trailerIdentifier, trailerIdentifierSize);
    return out.getMemoryBlock();
}

struct TrailerCase
{
    const char* name;
    juce::MemoryBlock state; // what the host's stream holds
    bool loads;              // the plain state is applied; otherwise the instance keeps its state
};

std::vector<TrailerCase> trailerCases (const juce::MemoryBlock& plain, const juce::MemoryBlock& savedByTheBundle)
{
    const auto privateData = bypassPrivateData();
    const auto fitting = (juce::uint64) (plain.getSize() + privateData.getSize());

    return {
        { "the state as the bundle saves it", savedByTheBundle, true },
        { "private data as the framework writes it", withTrailer (plain, privateData, privateData.getSize()), true },
        { "a declared size one byte more than fits inside the state", withTrailer (plain, privateData, fitting + 1), true },
        { "a declared size of 2^64 - 2^31, which wraps the state's size around",
          withTrailer (plain, privateData, 0 - ((juce::uint64) 1 << 31)), true },
        { "a text announced past the state's end, and a declared size that wraps to past it too",
          textRunningPastTheEnd (plain, 64), false },
    };
}

// The plug-in's component inside the framework's hosting, which a host hands its streams to.
Steinberg::Vst::IComponent* componentOf (juce::AudioPluginInstance& instance)
{
    struct Visitor : juce::ExtensionsVisitor
    {
        void visitVST3Client (const VST3Client& client) override { component = client.getIComponentPtr(); }
        Steinberg::Vst::IComponent* component = nullptr;
    } visitor;

    instance.getExtensions (visitor);
    return visitor.component;
}

void setState (Steinberg::Vst::IComponent& component, const juce::MemoryBlock& state)
{
    hosttest::SizeableMemoryStream stream (state);
    component.setState (&stream);
}
} // namespace

TEST (HostStateTrailer, ADeclaredSizeThatDoesNotFitInsideTheStateIsNoTrailer)
{
    auto instance = hosttest::load();
    ASSERT_NE (instance, nullptr);
    auto* component = componentOf (*instance);
    ASSERT_NE (component, nullptr);

    const auto plain = plainState();
    KorvaneProcessor newProcessor;
    const auto fresh = stateOf (newProcessor);
    const auto plainDocument = documentIn (plain);

    setState (*component, fresh);
    const auto freshDocument = documentOf (*instance);
    ASSERT_NE (freshDocument, plainDocument);

    setState (*component, plain);
    juce::MemoryBlock saved;
    instance->getStateInformation (saved);
    const auto savedByTheBundle = hosttest::unwrapComponentState (saved);
    ASSERT_GE (savedByTheBundle.getSize(), trailerIdentifierSize);
    ASSERT_EQ (std::memcmp (juce::addBytesToPointer (savedByTheBundle.getData(), savedByTheBundle.getSize() - trailerIdentifierSize),
                            trailerIdentifier, trailerIdentifierSize), 0)
        << "the bundle saves no trailer";

    for (const auto& c : trailerCases (plain, savedByTheBundle))
    {
        setState (*component, fresh);
        ASSERT_EQ (documentOf (*instance), freshDocument) << c.name;

        setState (*component, c.state);
        EXPECT_EQ (documentOf (*instance), c.loads ? plainDocument : freshDocument) << c.name;
    }
}
