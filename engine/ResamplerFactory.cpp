#include "engine/ResamplerFactory.h"

namespace quality
{
namespace
{
struct Stage
{
    float transitionUp, stopbandUp, transitionDown, stopbandDown;
};

// The first stage runs at the base rate and guards the audio band, so it has the narrowest
// transition bands and the deepest stop bands; each later stage works further above the audio
// band and can be 10 dB shallower.
constexpr Stage stages[] = {
    { 0.05f, -90.0f, 0.06f, -75.0f },
    { 0.1f, -80.0f, 0.12f, -65.0f },
    { 0.1f, -70.0f, 0.12f, -55.0f },
    { 0.1f, -60.0f, 0.12f, -45.0f },
};

constexpr int stageCount (int factor)
{
    int count = 0;
    for (int f = factor; f > 1; f /= 2)
        ++count;
    return count;
}
} // namespace

template <int Factor, bool Reserved>
std::unique_ptr<juce::dsp::Oversampling<double>> makeResampler (int channels, int maxBlock)
{
    static_assert (Factor == 16 || Factor == 4, "the resampler stages exist for 16x and 4x only");
    static_assert (! Reserved, "only the plain resampler is defined");

    using Oversampler = juce::dsp::Oversampling<double>;

    auto resampler = std::make_unique<Oversampler> ((size_t) juce::jmax (1, channels));
    resampler->clearOversamplingStages();

    for (int i = 0; i < stageCount (Factor); ++i)
        resampler->addOversamplingStage (Oversampler::filterHalfBandPolyphaseIIR,
                                         stages[i].transitionUp, stages[i].stopbandUp,
                                         stages[i].transitionDown, stages[i].stopbandDown);

    resampler->setUsingIntegerLatency (true);
    resampler->initProcessing ((size_t) juce::jmax (1, maxBlock));
    return resampler;
}

template std::unique_ptr<juce::dsp::Oversampling<double>> makeResampler<16, false> (int, int);
template std::unique_ptr<juce::dsp::Oversampling<double>> makeResampler<4, false> (int, int);
} // namespace quality
