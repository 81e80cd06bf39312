#include "tools/calderine-render/WavInput.h"

#include "tools/calderine-render/Failure.h"
#include "tools/calderine-render/FmtAndDataStream.h"
#include "tools/calderine-render/RiffChunks.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <limits>

namespace calderinerender
{
juce::AudioBuffer<float> readWavAudio (std::unique_ptr<juce::InputStream> source, const juce::String& name,
                                       double& sampleRate)
{
    WavChunks chunks;
    {
        juce::BufferedInputStream buffered (*source, 1 << 14); // a file of many small chunks is read in a few calls
        chunks = walkWavChunks (buffered, name);
    }

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (
        wav.createReaderFor (new FmtAndDataStream (std::move (source), chunks), true));

    if (reader == nullptr)
        fail ("not a WAV file: " + name);

    // The reader takes the header's 16-bit channel count as a signed number: 65535 arrives as
    // 4294967295. The count is printed as the file holds it.
    if (reader->numChannels < 1 || reader->numChannels > 2)
        fail ("the input has " + juce::String (reader->numChannels & 0xffffu) + " channels; only mono and stereo are supported");

    // The reader opens files whose samples it cannot decode (12-bit integers, floating point in
    // anything but 32 bits) and then fills nothing while reporting success.
    const bool decodable = reader->usesFloatingPointData ? reader->bitsPerSample == 32
                                                         : (reader->bitsPerSample == 8 || reader->bitsPerSample == 16
                                                            || reader->bitsPerSample == 24 || reader->bitsPerSample == 32);

    if (! decodable)
        fail ("cannot decode " + juce::String (reader->bitsPerSample) + "-bit "
              + (reader->usesFloatingPointData ? "floating-point" : "integer") + " samples: " + name);

    // The walk has shown that the file holds every byte of audio the header announces.
    if (reader->lengthInSamples <= 0 || reader->lengthInSamples > std::numeric_limits<int>::max() / 2)
        fail ("the input holds no usable audio: " + name);

    if (! (reader->sampleRate >= 8000.0 && reader->sampleRate <= 768000.0))
        fail ("unsupported sample rate " + juce::String (reader->sampleRate) + " Hz");

    sampleRate = reader->sampleRate;
    juce::AudioBuffer<float> buffer ((int) reader->numChannels, (int) reader->lengthInSamples);
    buffer.clear(); // a new buffer holds whatever its memory held before

    if (! reader->read (&buffer, 0, buffer.getNumSamples(), 0, true, true))
        fail ("cannot read input file: " + name);

    return buffer;
}
} // namespace calderinerender
