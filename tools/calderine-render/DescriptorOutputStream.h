#pragma once

#include <juce_core/juce_core.h>

namespace calderinerender
{
// Writes to an open file descriptor that it does not own, in order from wherever the descriptor
// stands, so that a pipe, a device or a terminal takes it as well as a file; one made to go back
// (a file of the tool's own) also takes a new position. Its
// status holds the system's reason for the first write that failed, or that was only partly
// taken (a full disk, a file size limit, a reader that went away).
class DescriptorOutputStream : public juce::OutputStream
{
public:
    explicit DescriptorOutputStream (int descriptorToUse, bool canGoBackToUse = false)
        : descriptor (descriptorToUse), canGoBack (canGoBackToUse)
    {
    }

    juce::Result getStatus() const { return status; }
    bool takesNewPositions() const { return canGoBack; }

    void flush() override {}
    bool setPosition (juce::int64 newPosition) override;
    juce::int64 getPosition() override { return position; }
    bool write (const void* data, size_t bytes) override;

private:
    const int descriptor;
    const bool canGoBack;
    juce::int64 position = 0;
    juce::Result status = juce::Result::ok();
};
} // namespace calderinerender
