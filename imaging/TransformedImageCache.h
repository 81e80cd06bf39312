#pragma once

// Copies of images as they come out of a transform. Resampling an image through a scaling or
// turning transform is the software renderer's dearest operation, and the stage draws the same
// few frames through the same transforms step after step. Each copy is the image drawn through
// its transform once, into a painted copy (see PaintedCopy), and from then on drawn unscaled.
//
// The copies are made on first use and kept in least-recently-used order within a byte budget;
// they belong to one size of the component that draws them (a new size starts afresh). Only a
// context that uses copies (see contextUsesCopies) draws them: any other gets the image drawn
// through its transform as before. Message thread only.

#include "imaging/CopySize.h"
#include "imaging/PaintedCopy.h"

#include <juce_graphics/juce_graphics.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace imaging
{

class TransformedImageCache
{
public:
    /** The budget in bytes for each whole-pixel area of the component (4 is one ARGB copy of it). */
    explicit TransformedImageCache (double bytesPerComponentPixel);

    /** Starts afresh when the component's size differs from the last one given; sets the budget. */
    void useForSize (int width, int height);
    bool isForSize (int w, int h) const noexcept { return size.is (w, h); }

    /** Draws `image` through `transform` (image pixels to the context's pixels) at `quality`,
        from a copy when the context allows it. Only the part inside `limit` (context pixels)
        is kept in the copy; nothing outside it may need drawing. A `clip` (a path drawn through
        `clipTransform`) is part of the copy: where its edge meets the image's edge, the two
        cut the pixel together, as they do when the image is drawn in place. */
    void draw (juce::Graphics& g, const juce::Image& image, const juce::AffineTransform& transform,
               juce::Graphics::ResamplingQuality quality, juce::Rectangle<int> limit,
               const juce::Path* clip = nullptr, const juce::AffineTransform& clipTransform = {});

    /** Lets go of every copy. */
    void clear();

    size_t copyCount() const noexcept { return entries.size(); }
    size_t bytesHeld() const noexcept { return bytes; }
    size_t budgetBytes() const noexcept { return budget; }
    /** How many copies have been made in all (a measure of how often drawing found none). */
    size_t copiesMade() const noexcept { return made; }

private:
    struct Entry
    {
        /** The source's first pixel and size: the same pixels, whichever image object (a frame
            cut from an atlas, say) shows them. */
        const void* source = nullptr;
        int sourceWidth = 0, sourceHeight = 0;
        /** Held so that its pixels, which the key names, cannot be freed and their address reused. */
        juce::Image sourceImage;
        juce::AffineTransform transform;
        juce::Graphics::ResamplingQuality quality = juce::Graphics::highResamplingQuality;
        juce::Rectangle<int> limit;
        bool clipped = false;
        juce::Path clip;
        juce::AffineTransform clipTransform;
        /** Empty when nothing of the image lands in limit. */
        PaintedCopy copy;
        size_t bytes = 0;
        uint64_t lastUse = 0;
    };

    Entry* find (const juce::Image& image, const juce::AffineTransform& transform,
                 juce::Graphics::ResamplingQuality quality, juce::Rectangle<int> limit, const juce::Path* clip,
                 const juce::AffineTransform& clipTransform);
    Entry& make (const juce::Image& image, const juce::AffineTransform& transform,
                 juce::Graphics::ResamplingQuality quality, juce::Rectangle<int> limit, const juce::Path* clip,
                 const juce::AffineTransform& clipTransform);
    void evictDownTo (size_t target, const Entry* keep);

    const double bytesPerPixel;
    CopySize size;
    size_t budget = 0;
    size_t bytes = 0;
    uint64_t useCounter = 0;
    size_t made = 0;
    std::vector<Entry> entries;
};

/** The copies made for one purpose (say "stage frames") at one component size, shared by every
    component of that size in the process: the same frames drawn through the same transforms in
    two windows are copied once. They go when the last holder lets go. */
std::shared_ptr<TransformedImageCache> sharedTransformedImageCache (const char* purpose, int width, int height,
                                                                   double bytesPerComponentPixel);

} // namespace imaging
