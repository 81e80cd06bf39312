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
    {
        juce::BufferedInputStream buffered (*source, 1 << 14); // a file of many small chunks is read in a few calls
        chunks = walkWavChunks (buffered, name);
        checked = readWavFormat (buffered, chunks.format, name);
    }

    // Only whole frames are audio; the bytes of a frame cut short are left out of what the
    // framework's reader is given.
    auto data = chunks.data.value_or (ChunkSpan {});
    const auto bytesPerFrame = checked.bytesPerFrame();
    frames = data.size / bytesPerFrame;
    partialFrameBytes = (int) (data.size % bytesPerFrame);
    data.size = frames * bytesPerFrame;

    if (frames <= 0)
        fail ("the input holds no usable audio: " + name);

    auto audio = std::make_unique<FmtAndDataStream> (std::move (source), formatChunkContent (checked), data);
    stream = audio.get();
    juce::WavAudioFormat wav;
    reader.reset (wav.createReaderFor (audio.release(), true));

    // It is handed a plain format the tool made itself: anything else would be a fault here.
    if (reader == nullptr || reader->lengthInSamples != frames || reader->numChannels != (unsigned) checked.channels)
        fail ("not a WAV file: " + name);
}

WavInput::~WavInput() = default;

int WavInput::read (juce::AudioBuffer<float>& buffer, int count)
{
    const auto n = (int) std::min<juce::int64> (std::min (count, buffer.getNumSamples()), frames - next);

    if (n <= 0)
        return 0;

    reader->read (&buffer, 0, n, next, true, true);

    // The framework's reader fills what it could not read with silence; that is no audio.
    if (const auto shortAt = stream->firstShortRead())
    {
        const auto why = readError ? readError() : juce::String();
        failAt ((*shortAt - stream->audioStart()) / checked.bytesPerFrame(),
                "cannot be read" + (why.isNotEmpty() ? " (" + why + ")" : juce::String()));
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

void WavInput::failAt (juce::int64 frame, const juce::String& what) const
{
    fail ("the input " + what + " at frame " + juce::String (frame) + " ("
          + juce::String ((double) frame / checked.sampleRate, 3) + " s): " + name);
}
} // namespace calderinerender
