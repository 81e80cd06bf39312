#pragma once

#include <juce_core/juce_core.h>

#include <pluginterfaces/base/ibstream.h>

#include <atomic>

namespace hosttest
{
// A host's read-only stream over some bytes that also tells its size (ISizeableStream), as many
// DAWs' streams do; the framework's own hosting hands a plug-in a stream without it. A plug-in
// built on the framework reads a stream that tells its size into a block of exactly that size,
// so any read past the end of the state inside the plug-in is a read past that block.
//
// It lives on the caller's stack: a plug-in holds a stream only during the call it is handed to,
// so the reference count is kept but never frees it.
class SizeableMemoryStream final : public Steinberg::IBStream, public Steinberg::ISizeableStream
{
public:
    explicit SizeableMemoryStream (const juce::MemoryBlock& content);

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** object) override;
    Steinberg::uint32 PLUGIN_API addRef() override;
    Steinberg::uint32 PLUGIN_API release() override;

    Steinberg::tresult PLUGIN_API read (void* buffer, Steinberg::int32 numBytes, Steinberg::int32* numBytesRead) override;
    Steinberg::tresult PLUGIN_API write (void* buffer, Steinberg::int32 numBytes, Steinberg::int32* numBytesWritten) override;
    Steinberg::tresult PLUGIN_API seek (Steinberg::int64 offset, Steinberg::int32 mode, Steinberg::int64* result) override;
    Steinberg::tresult PLUGIN_API tell (Steinberg::int64* result) override;

    Steinberg::tresult PLUGIN_API getStreamSize (Steinberg::int64& size) override;
    Steinberg::tresult PLUGIN_API setStreamSize (Steinberg::int64 size) override;

private:
    Steinberg::int64 size() const { return (Steinberg::int64) content.getSize(); }

    const juce::MemoryBlock content;
    Steinberg::int64 position = 0;
    std::atomic<Steinberg::uint32> references { 1 };
};
} // namespace hosttest
