#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace calderinerender
{
// Writes to an open file descriptor that it does not own, in order from wherever the descriptor
// stands, so that a pipe, a device or a terminal takes it as well as a file. Its positions count
// from where it started: one made to go back takes a new position in the same terms, and goes
// back no further than its start, so that what the file held before it is left alone. Its
// status holds the system's reason for the first write that failed, or that was only partly
// taken (a full disk, a file size limit, a reader that went away).
class DescriptorOutputStream : public juce::OutputStream
{
public:
    // `start`: where the descriptor stands in its file, for one that can go back.
    explicit DescriptorOutputStream (int descriptorToUse, bool canGoBackToUse = false, juce::int64 startToUse = 0)
        : descriptor (descriptorToUse), canGoBack (canGoBackToUse), start (startToUse)
    {
    }

    // A stream into a descriptor handed over as it is (standard output, a FIFO, a device). It can
    // go back where the descriptor is a regular file written at its own offset, starting from
    // that offset: a shell's `>` into a file, even after other output. A pipe, a device, a socket,
    // or a file opened for appending (`>>`, where every write lands at the end, wherever the
    // descriptor was sent) is written in order only.
    static std::unique_ptr<DescriptorOutputStream> fromWhereItStands (int descriptor);

    juce::Result getStatus() const { return status; }
    bool takesNewPositions() const { return canGoBack; }

    void flush() override {}
    bool setPosition (juce::int64 newPosition) override;
    juce::int64 getPosition() override { return position; }
    bool write (const void* data, size_t bytes) override;

private:
    const int descriptor;
    const bool canGoBack;
    const juce::int64 start;
    juce::int64 position = 0;
    juce::Result status = juce::Result::ok();
};
} // namespace calderinerender
