#pragma once

#include <juce_core/juce_core.h>

namespace calderinerender
{
// Reads a regular file through a descriptor it owns, at the position it keeps itself. Its length
// is the file's when it was opened; a read that the system fails, or that finds the file ended
// early (it shrank meanwhile), returns what it got, and error() then tells why.
class DescriptorInputStream : public juce::InputStream
{
public:
    DescriptorInputStream (int ownedDescriptor, juce::int64 length);
    ~DescriptorInputStream() override;

    DescriptorInputStream (const DescriptorInputStream&) = delete;
    DescriptorInputStream& operator= (const DescriptorInputStream&) = delete;

    juce::int64 getTotalLength() override { return length; }
    bool isExhausted() override { return position >= length; }
    juce::int64 getPosition() override { return position; }
    bool setPosition (juce::int64 newPosition) override;
    int read (void* destination, int bytes) override;

    // Why the last read came short: the system's reason, or that the file ended there.
    juce::String error() const { return lastError; }

private:
    const int descriptor;
    const juce::int64 length;
    juce::int64 position = 0;
    juce::String lastError;
};

// Opens `path` (called `name` in messages) for reading without ever waiting: anything but a
// regular file (a FIFO with no writer would block the open, a device may never end) is refused
// with one line, as are a missing or unreadable file.
std::unique_ptr<DescriptorInputStream> openRegularFile (const juce::String& path, const juce::String& name);
} // namespace calderinerender
