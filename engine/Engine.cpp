/*
 * Forwards every call to one of two prepared processing chains, picked by `selector` through
 * withSelected: the 16x chain when it is 0, the 4x chain otherwise. prepare readies both chains,
 * so a later mode change only restarts one of them.
 */
#include "engine/Engine.h"

namespace staticgui
{
Engine::Engine() noexcept = default;

Engine::~Engine()
{
    // The resamplers go in reverse order of creation: the 4x chain's (dry reference, then kernel
    // channel 2 and channel 1) before the 16x chain's.
    const auto release = [] (auto& architecture)
    {
        architecture.dryReference.resampler.reset();
        architecture.kernel.channels[1].resampler.reset();
        architecture.kernel.channels[0].resampler.reset();
    };

    release (std::get<1> (architectures));
    release (std::get<0> (architectures));
}

template <typename Function>
decltype (auto) Engine::withSelected (Function&& f)
{
    // Both returns must deduce one type, so `f` has to give the same type for either architecture,
    // as each getter below does.
    if (selector == 0)
        return f (std::get<0> (architectures));

    return f (std::get<1> (architectures));
}

template <typename Function>
decltype (auto) Engine::withSelected (Function&& f) const
{
    if (selector == 0)
        return f (std::get<0> (architectures));

    return f (std::get<1> (architectures));
}

void Engine::prepare (double sampleRate, int channels, frozen::Settings settings, int mode)
{
    std::get<0> (architectures).prepare (sampleRate, channels, settings);
    std::get<1> (architectures).prepare (sampleRate, channels, settings);
    // The selector changes only after both prepares succeed; if either throws, it keeps its
    // previous value.
    selector = mode > 0 ? 1 : 0;
}

void Engine::selectPreparedMode (int mode, const frozen::Settings& settings) noexcept
{
    selector = mode > 0 ? 1 : 0;
    // Only the newly selected chain is restarted, with its ramps snapped to the settings; the
    // other chain keeps whatever state it had.
    withSelected ([&] (auto& a) { a.restart (settings); });
}

void Engine::setTargets (frozen::Settings settings) noexcept
{
    withSelected ([&] (auto& a) { a.setTargets (settings); });
}

void Engine::configureLab (int character, int noiseMode, bool wetEq) noexcept
{
    withSelected ([&] (auto& a) { a.configureLab (character, noiseMode, wetEq); });
}

void Engine::setNoiseMode (int mode) noexcept
{
    withSelected ([&] (auto& a) { a.setNoiseMode (mode); });
}

void Engine::reset() noexcept
{
    withSelected ([] (auto& a) { a.reset(); });
}

void Engine::process (juce::AudioBuffer<float>& buffer) noexcept
{
    withSelected ([&] (auto& a) { a.process (buffer); });
}

void Engine::process (juce::AudioBuffer<double>& buffer) noexcept
{
    withSelected ([&] (auto& a) { a.process (buffer); });
}

int Engine::latencySamples() const noexcept
{
    // The const overload of withSelected serves these getters, so they report only the selected
    // chain's figures.
    return withSelected ([] (const auto& a) { return a.latencySamples(); });
}

int Engine::naturalLatencySamples() const noexcept
{
    return withSelected ([] (const auto& a) { return a.naturalLatencySamples(); });
}

double Engine::resamplerLatency() const noexcept
{
    return withSelected ([] (const auto& a) { return a.resamplerLatency(); });
}

double Engine::fractionalPadding() const noexcept
{
    return withSelected ([] (const auto& a) { return a.fractionalPadding(); });
}
} // namespace staticgui
