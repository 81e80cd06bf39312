#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <string>

namespace calderinerender
{
// Reads through a descriptor it owns. A regular file is read at positions the stream keeps
// itself, counted from `fileStart` (where in the file the stream starts), and its length is what
// the file held from there when it was opened. Anything else (a pipe, a terminal) is a stream:
// read strictly in order, its length unknown (-1), a position ahead reached by reading and
// dropping what lies before it, and one behind refused. A read that the system fails, or that
// finds a file ended early (it shrank meanwhile), returns what it got, and error() then tells
// why; a stream that ends returns what it got and says nothing.
class DescriptorInputStream : public juce::InputStream
{
public:
    DescriptorInputStream (int ownedDescriptor, std::optional<juce::int64> fileLength, juce::int64 fileStart = 0);
    ~DescriptorInputStream() override;

    DescriptorInputStream (const DescriptorInputStream&) = delete;
    DescriptorInputStream& operator= (const DescriptorInputStream&) = delete;

    juce::int64 getTotalLength() override { return length.value_or (-1); }
    bool isExhausted() override { return length ? position >= *length : ended; }
    juce::int64 getPosition() override { return position; }
    bool setPosition (juce::int64 newPosition) override;
    int read (void* destination, int bytes) override;

    // Why the last read came short: the system's reason, or that the file ended there; empty
    // when a stream ended.
    juce::String error() const { return lastError; }

private:
    int readFromStream (char* destination, int wanted);

    const int descriptor;
    const std::optional<juce::int64> length;
    const juce::int64 start;
    juce::int64 position = 0;
    bool ended = false;
    juce::String lastError;
};

// Opens `path` (called `name` in messages) for reading without ever waiting: anything but a
// regular file (a FIFO with no writer would block the open, a device may never end) is refused
// with one line, as are a missing or unreadable file.
std::unique_ptr<DescriptorInputStream> openRegularFile (const std::string& path, const juce::String& name);

// Standard input: a regular file is read as that file from where standard input stands (a
// script may have read some of it first), anything else but a folder as a stream. Refused with
// one line when it is a folder, or was closed when the program started.
std::unique_ptr<DescriptorInputStream> openStandardInput (bool wasClosed);
} // namespace calderinerender
