#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>

// The house style of every drawn image: one palette, ink outlines of a slightly shaky hand,
// soft painted shading and a paper grain. Everything is deterministic: randomness comes only
// from `artgen::Rng`, seeded from fixed numbers or names, never from the clock, and no system
// font is used (lettering is drawn with the stroke alphabet below), so the same source gives
// the same pixels on every machine.
namespace artgen
{

namespace palette
{
    // The editor's own colours (text, surfaces, Serious accents).
    const juce::Colour ink          { 0xff17150f };
    const juce::Colour paper        { 0xfff3e3bd };
    const juce::Colour darkPaper    { 0xffd5bd8e };
    const juce::Colour seriousInk   { 0xffefedea };
    const juce::Colour seriousAmber { 0xffe5844d };

    // Warm stage colours shared by the backdrops and the characters.
    const juce::Colour curtain      { 0xffa8322a };
    const juce::Colour curtainDeep  { 0xff5e1a1a };
    const juce::Colour wood         { 0xffb07a46 };
    const juce::Colour woodDark     { 0xff6e4424 };
    const juce::Colour brass        { 0xffd7a64a };
    const juce::Colour brassDark    { 0xff8a6424 };
    const juce::Colour cream        { 0xfffff2d4 };
    const juce::Colour stageNight   { 0xff2a1f2e };
    const juce::Colour stageGlow    { 0xff6b3b3a };
    const juce::Colour panel        { 0xff7a4a2c };
    const juce::Colour panelDark    { 0xff4a2a19 };
    const juce::Colour teal         { 0xff3d7a78 };
    const juce::Colour mustard      { 0xffe0b243 };
    const juce::Colour flameYellow  { 0xffffe07a };
    const juce::Colour flameOrange  { 0xfff28a2e };
    const juce::Colour flameRed     { 0xffd0401f };
    const juce::Colour ember        { 0xff8e2412 };
    const juce::Colour smoke        { 0xff8a8580 };
    const juce::Colour smokeDark    { 0xff4e4a47 };
    const juce::Colour skin         { 0xfff1c69b };

    // The Serious panel.
    const juce::Colour seriousPanel { 0xff242a2d };
    const juce::Colour seriousDeep  { 0xff15191b };
    const juce::Colour seriousEdge  { 0xff73797a };
}

// A small, fast, platform-independent random source (SplitMix64). Seed it per drawing, so that
// adding a stroke to one image never changes another.
class Rng
{
public:
    explicit Rng (std::uint64_t seed) noexcept : state (seed) {}

    std::uint32_t nextBits() noexcept;
    float nextFloat() noexcept;                         // [0, 1)
    float range (float low, float high) noexcept;       // [low, high)
    int range (int low, int highInclusive) noexcept;    // [low, highInclusive]
    float jitter (float amount) noexcept { return range (-amount, amount); }

private:
    std::uint64_t state;
};

// A stable seed for a name (FNV-1a over its UTF-8 bytes).
std::uint64_t seedFor (const juce::String& name) noexcept;

// A software image of the given size, cleared to transparent (ARGB) or black (RGB).
juce::Image makeCanvas (int width, int height, bool hasAlpha);

// Wobble: the path flattened, resampled every `step` units and each point moved by a smooth
// random offset of at most `amount` units, so straight edges look drawn by hand.
juce::Path wobble (const juce::Path& path, Rng& rng, float amount, float step = 8.0f);

// A hand-drawn rectangle or ellipse (wobbled, rounded).
juce::Path handRect (juce::Rectangle<float> r, float corner, Rng& rng, float amount = 1.2f);
juce::Path handEllipse (juce::Rectangle<float> r, Rng& rng, float amount = 1.0f);

// Ink line along a path, with rounded ends and joints.
void inkStroke (juce::Graphics& g, const juce::Path& path, float thickness,
                juce::Colour colour = palette::ink);

// Painted body: a fill with light from the upper left (lighter top-left, darker bottom-right).
void fillShaded (juce::Graphics& g, const juce::Path& path, juce::Colour base,
                 float contrast = 0.25f);

// The usual cartoon object: a soft offset shadow, a shaded fill and an ink outline.
void cartoonShape (juce::Graphics& g, const juce::Path& path, juce::Colour base,
                   float outline = 3.0f, float contrast = 0.25f, float shadow = 0.25f);

// A crescent of light along the upper-left inside edge of a shape.
void highlight (juce::Graphics& g, const juce::Path& path, juce::Colour colour, float alpha,
                float width);

// Hatching lines at `angle` radians, clipped to the path (for shadows and wood grain).
void hatch (juce::Graphics& g, const juce::Path& path, juce::Colour colour, float spacing,
            float angle, float thickness, Rng& rng);

// Paper grain: adds small brightness noise to every pixel inside `area`
// (strength in 0..1, about 0.03 is subtle). Works directly on the pixels; fast. The noise of
// pixel (x, y) is that of (x, y) + noiseOrigin in a larger picture, so an image cut from that
// picture can carry the same grain.
void paperGrain (juce::Image& image, juce::Rectangle<int> area, std::uint64_t seed,
                 float strength, juce::Point<int> noiseOrigin = {});

// Hand-lettered capitals, digits and a little punctuation, drawn as strokes: the outline
// of `text` with its cap height `capHeight`, `weight` the stroke width, laid out in `box`
// with the given justification. Lowercase letters are drawn as small capitals.
juce::Path lettering (const juce::String& text, juce::Rectangle<float> box, float capHeight,
                      float weight, juce::Justification justification, float tracking = 0.18f);

// Width that `lettering` needs for text at this cap height.
float letteringWidth (const juce::String& text, float capHeight, float tracking = 0.18f);

// Draws lettering in a colour, optionally with a drop shadow of `shadowOffset` units.
void drawLettering (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> box,
                    float capHeight, float weight, juce::Colour colour,
                    juce::Justification justification = juce::Justification::centred,
                    float shadowOffset = 0.0f, float tracking = 0.18f);

} // namespace artgen
