#pragma once

#include <juce_dsp/juce_dsp.h>

#include <memory>

namespace quality
{
// The oversampler shared by the kernel (one per channel) and the dry reference (one for all its
// channels). Both must be built here with the same factor so that their stages, latency and
// phase match exactly: the dry reference's linear copy cancels against the kernel only then.
//
// Cascaded 2x half-band polyphase IIR stages (four for 16x, the first two of those for 4x),
// integer latency, buffers for blocks of up to maxBlock base-rate samples. Everything is
// allocated here; up- and downsampling afterwards allocate nothing. Allocation failures
// propagate as exceptions.
template <int Factor, bool Reserved>
std::unique_ptr<juce::dsp::Oversampling<double>> makeResampler (int channels, int maxBlock);

extern template std::unique_ptr<juce::dsp::Oversampling<double>> makeResampler<16, false> (int, int);
extern template std::unique_ptr<juce::dsp::Oversampling<double>> makeResampler<4, false> (int, int);
} // namespace quality
