#include "tools/calderine-render/WavInput.h"

#include "tools/calderine-render/Failure.h"
#include "tools/calderine-render/FmtAndDataStream.h"
#include "tools/calderine-render/RiffChunks.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>

namespace calderinerender
{
namespace
{
// What the framework's reader is told of audio that lasts until a stream ends: more than any
// stream will hold (over 200 days of 768 kHz stereo 32-bit samples).
constexpr juce::int64 untilTheEnd = juce::int64 (1) << 50;

juce::String describe (float sample)
{
    return std::isnan (sample) ? "NaN" : (sample > 0.0f ? "+Inf" : "-Inf");
}
} // namespace

WavInput::WavInput (std::unique_ptr<juce::InputStream> source, const juce::String& nameToUse,
                    std::function<juce::String()> readErrorToUse)
    : name (nameToUse), readError (std::move (readErrorToUse))
{
    WavChunks chunks;

    if (source->getTotalLength() >= 0)
    {
        juce::BufferedInputStream buffered (*source, 1 << 14); // a file of many small chunks is read in a few calls
        chunks = walkWavChunks (buffered, name);
    }
    else
    {
        // Read unbuffered: what the walk reads past is gone, and the audio starts where it stops.
        chunks = walkWavChunks (*source, name);
    }

    checked = readWavFormat (chunks, name);
    lengthMark = chunks.lengthMark;
    markedInDs64 = chunks.markedInDs64;

    // Only whole frames are audio; the bytes of a frame cut short are left out of what the
    // framework's reader is given.
    auto data = chunks.data.value_or (ChunkSpan {});
    const auto bytesPerFrame = checked.bytesPerFrame();
    declaredBytes = data.size;

    if (data.size >= 0)
    {
        frames = data.size / bytesPerFrame;
        partialFrameBytes = (int) (data.size % bytesPerFrame);
        data.size = *frames * bytesPerFrame;

        if (*frames <= 0)
            fail ("the input holds no usable audio: " + name);
    }
    else
    {
        data.size = untilTheEnd / bytesPerFrame * bytesPerFrame;
    }

    auto audio = std::make_unique<FmtAndDataStream> (std::move (source), formatChunkContent (checked), data);
    stream = audio.get();
    juce::WavAudioFormat wav;
    reader.reset (wav.createReaderFor (audio.release(), true));

    // It is handed a plain format the tool made itself: anything else would be a fault here.
    if (reader == nullptr || reader->lengthInSamples != data.size / bytesPerFrame
        || reader->numChannels != (unsigned) checked.channels)
        fail ("not a WAV file: " + name);
}

WavInput::~WavInput() = default;

int WavInput::read (juce::AudioBuffer<float>& buffer, int count)
{
    auto n = std::min (count, buffer.getNumSamples());

    if (frames)
        n = (int) std::min<juce::int64> (n, *frames - next);

    if (n <= 0)
        return 0;

    reader->read (&buffer, 0, n, next, true, true);

    // The framework's reader fills what it could not read with silence; that is no audio.
    if (const auto shortAt = stream->firstShortRead())
    {
        const auto why = readError ? readError() : juce::String();
        const auto bytesRead = *shortAt - stream->audioStart();

        if (why.isNotEmpty() || declaredBytes >= 0)
        {
            if (why.isEmpty()) // a stream that ends before the audio it declares
                fail ("the input is cut short: its \"data\" chunk declares " + juce::String (declaredBytes)
                      + " bytes, the stream holds " + juce::String (bytesRead) + ": " + name);

            failAt (bytesRead / checked.bytesPerFrame(), "cannot be read (" + why + ")");
        }

        // A stream read to its end: its length is known now. What the framework's reader made of
        // the bytes of a frame cut short, and after them, is no audio.
        frames = bytesRead / checked.bytesPerFrame();
        partialFrameBytes = (int) (bytesRead % checked.bytesPerFrame());
        const auto filled = n;
        n = (int) (*frames - next);
        buffer.clear (n, filled - n);

        if (*frames <= 0)
            fail ("the input holds no usable audio: " + name);
    }

    // Integers are always finite. The first sample in time that is not, in the lowest channel, is named.
    if (checked.floatingPoint)
    {
        const auto* const* channels = buffer.getArrayOfReadPointers();

        for (int i = 0; i < n; ++i)
            for (int c = 0; c < checked.channels; ++c)
                if (! std::isfinite (channels[c][i]))
                    failAt (next + i, "holds a sample that is not a finite number (" + describe (channels[c][i])
                                          + ") in channel " + juce::String (c + 1));
    }

    next += n;
    return n;
}

juce::StringArray WavInput::notes() const
{
    juce::StringArray lines;

    if (lengthMark)
    {
        const auto declared = markedInDs64 ? juce::String ("\"ds64\" chunk declares 0 bytes of audio")
                                           : "\"data\" chunk declares " + juce::String ((juce::int64) *lengthMark) + " bytes";
        lines.add ("the input's " + declared + ", a streaming writer's mark for a length it did not know; its audio was read to the end");
    }

    if (partialFrameBytes > 0)
        lines.add ("the input's audio ends " + juce::String (partialFrameBytes) + " byte" + (partialFrameBytes > 1 ? "s" : "")
                   + " into a frame; only its whole frames are rendered");

    return lines;
}

void WavInput::failAt (juce::int64 frame, const juce::String& what) const
{
    fail ("the input " + what + " at frame " + juce::String (frame) + " ("
          + juce::String ((double) frame / checked.sampleRate, 3) + " s): " + name);
}
} // namespace calderinerender
