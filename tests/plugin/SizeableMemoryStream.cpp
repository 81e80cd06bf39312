/*
 * A read-only VST3 stream over its own copy of a block of bytes, which also answers for
 * ISizeableStream. Read, seek and tell share one position, which seek keeps within the content.
 * Write and setStreamSize always refuse. The reference count moves, but release never deletes, so
 * the object must outlive any call it is handed to.
 */
#include "tests/plugin/SizeableMemoryStream.h"

#include <algorithm>
#include <cstring>

namespace hosttest
{
using namespace Steinberg;

SizeableMemoryStream::SizeableMemoryStream (const juce::MemoryBlock& c) : content (c) {}

tresult PLUGIN_API SizeableMemoryStream::queryInterface (const TUID iid, void** object)
{
    // FUnknown is answered with the IBStream base, since both bases derive from it and the pointer
    // must come through one of them.
    QUERY_INTERFACE (iid, object, FUnknown::iid, IBStream)
    QUERY_INTERFACE (iid, object, IBStream::iid, IBStream)
    QUERY_INTERFACE (iid, object, ISizeableStream::iid, ISizeableStream)
    *object = nullptr;
    return kNoInterface;
}

uint32 PLUGIN_API SizeableMemoryStream::addRef()
{
    return ++references;
}

uint32 PLUGIN_API SizeableMemoryStream::release()
{
    return --references;
}

tresult PLUGIN_API SizeableMemoryStream::read (void* buffer, int32 numBytes, int32* numBytesRead)
{
    if (buffer == nullptr || numBytes < 0)
        return kInvalidArgument;

    // A short read is still a success: 10 bytes at position 8, asking 5, copies 2; at the end it
    // copies 0.
    const auto count = std::clamp<int64> (size() - position, 0, numBytes);
    std::memcpy (buffer, juce::addBytesToPointer (content.getData(), position), (size_t) count);
    position += count;

    if (numBytesRead != nullptr)
        *numBytesRead = (int32) count;

    return kResultTrue;
}

tresult PLUGIN_API SizeableMemoryStream::write (void*, int32, int32* numBytesWritten)
{
    if (numBytesWritten != nullptr)
        *numBytesWritten = 0;

    return kResultFalse;
}

tresult PLUGIN_API SizeableMemoryStream::seek (int64 offset, int32 mode, int64* result)
{
    // An unknown mode gives a base of -1, which is rejected below. Seeking to exactly size() is
    // allowed, but not past it.
    const int64 base = mode == kIBSeekSet ? 0 : mode == kIBSeekCur ? position : mode == kIBSeekEnd ? size() : -1;

    if (base < 0 || base + offset < 0 || base + offset > size())
        return kInvalidArgument;

    position = base + offset;

    if (result != nullptr)
        *result = position;

    return kResultTrue;
}

tresult PLUGIN_API SizeableMemoryStream::tell (int64* result)
{
    if (result == nullptr)
        return kInvalidArgument;

    *result = position;
    return kResultTrue;
}

tresult PLUGIN_API SizeableMemoryStream::getStreamSize (int64& result)
{
    result = size();
    return kResultTrue;
}

tresult PLUGIN_API SizeableMemoryStream::setStreamSize (int64)
{
    return kResultFalse;
}
} // namespace hosttest
