/*
 * Draws images through transforms, either in place or from painted copies held within a byte
 * budget. A context that does not use copies always gets the image drawn in place. Otherwise draw
 * looks for an entry matching the source pixels, size, transform, quality, limit and clip. When
 * none matches, make paints one and first evicts the least recently used entries so the new copy
 * fits. useForSize clears everything and sets a new budget when the size changes, and
 * sharedTransformedImageCache hands out one cache per purpose and size while any holder keeps it.
 */
#include "imaging/TransformedImageCache.h"

#include <algorithm>
#include <map>
#include <string>
#include <tuple>

namespace imaging
{

namespace
{
    bool sameTransform (const juce::AffineTransform& a, const juce::AffineTransform& b) noexcept
    {
        // Exact float comparison, so a transform that differs in any bit gets a copy of its own.
        return a.mat00 == b.mat00 && a.mat01 == b.mat01 && a.mat02 == b.mat02 && a.mat10 == b.mat10
               && a.mat11 == b.mat11 && a.mat12 == b.mat12;
    }

    const void* firstPixel (const juce::Image& image)
    {
        // Two image objects sharing the same pixels give the same address here, which lets find
        // match them.
        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
        return pixels.data;
    }

    void drawThroughTransform (juce::Graphics& g, const juce::Image& image, const juce::AffineTransform& transform,
                               juce::Graphics::ResamplingQuality quality, const juce::Path* clip,
                               const juce::AffineTransform& clipTransform)
    {
        // The clip is applied before the image is drawn, so both cut the edge pixels together.
        if (clip != nullptr)
            g.reduceClipRegion (*clip, clipTransform);
        g.setImageResamplingQuality (quality);
        g.drawImageTransformed (image, transform, false);
    }

} // namespace

TransformedImageCache::TransformedImageCache (double bytesPerComponentPixel) : bytesPerPixel (bytesPerComponentPixel) {}

void TransformedImageCache::useForSize (int newWidth, int newHeight)
{
    if (! size.changeTo (newWidth, newHeight))
        return;

    clear();
    // Negative sizes count as zero; for example 4 bytes per pixel at 200 by 100 gives a budget of
    // 80000.
    budget = (size_t) std::max (0.0, bytesPerPixel * (double) std::max (0, size.getWidth()) * (double) std::max (0, size.getHeight()));
}

void TransformedImageCache::draw (juce::Graphics& g, const juce::Image& image, const juce::AffineTransform& transform,
                                  juce::Graphics::ResamplingQuality quality, juce::Rectangle<int> limit,
                                  const juce::Path* clip, const juce::AffineTransform& clipTransform)
{
    if (! image.isValid())
        return;

    if (! contextUsesCopies (g))
    {
        // The saved state keeps the clip and quality set for this draw from leaking into the
        // caller's context.
        const juce::Graphics::ScopedSaveState state (g);
        drawThroughTransform (g, image, transform, quality, clip, clipTransform);
        return;
    }

    auto* entry = find (image, transform, quality, limit, clip, clipTransform);
    if (entry == nullptr)
        entry = &make (image, transform, quality, limit, clip, clipTransform);

    // The counter only grows, so the entry drawn most recently always holds the largest lastUse.
    entry->lastUse = ++useCounter;
    entry->copy.drawTo (g);
}

void TransformedImageCache::clear()
{
    entries.clear();
    bytes = 0;
}

TransformedImageCache::Entry* TransformedImageCache::find (const juce::Image& image,
                                                           const juce::AffineTransform& transform,
                                                           juce::Graphics::ResamplingQuality quality,
                                                           juce::Rectangle<int> limit, const juce::Path* clip,
                                                           const juce::AffineTransform& clipTransform)
{
    // The scan compares the pixel address and size, never the pixel contents, and is linear in the
    // number of copies.
    const auto* source = firstPixel (image);
    for (auto& e : entries)
        if (e.source == source && e.sourceWidth == image.getWidth() && e.sourceHeight == image.getHeight()
            && e.quality == quality && e.limit == limit && sameTransform (e.transform, transform)
            && e.clipped == (clip != nullptr)
            && (clip == nullptr || (sameTransform (e.clipTransform, clipTransform) && e.clip == *clip)))
            return &e;
    return nullptr;
}

TransformedImageCache::Entry& TransformedImageCache::make (const juce::Image& image, const juce::AffineTransform& transform,
                                                           juce::Graphics::ResamplingQuality quality,
                                                           juce::Rectangle<int> limit, const juce::Path* clip,
                                                           const juce::AffineTransform& clipTransform)
{
    ++made;
    Entry e;
    e.clipped = clip != nullptr;
    if (clip != nullptr)
    {
        e.clip = *clip;
        e.clipTransform = clipTransform;
    }
    e.source = firstPixel (image);
    e.sourceWidth = image.getWidth();
    e.sourceHeight = image.getHeight();
    e.sourceImage = image;
    e.transform = transform;
    e.quality = quality;
    e.limit = limit;

    // One pixel to spare all round: where the image's edge fell on the copy's edge, the
    // renderer would clip that edge's pixels a hair more than drawing in place does.
    const auto area = image.getBounds().toFloat().transformedBy (transform).getSmallestIntegerContainer().expanded (1).getIntersection (limit);
    e.copy = PaintedCopy::paint (area, [&] (juce::Graphics& cg) { drawThroughTransform (cg, image, transform, quality, clip, clipTransform); });
    e.bytes = e.copy.bytes();

    // Eviction runs before the new entry joins, so it can never evict itself. A copy larger than
    // the whole budget gives a target of 0, which removes every other entry, and bytes may then
    // exceed the budget.
    evictDownTo (budget > e.bytes ? budget - e.bytes : 0, nullptr);
    bytes += e.bytes;
    // push_back may reallocate, invalidating earlier Entry pointers, so draw uses the returned
    // reference at once.
    entries.push_back (std::move (e));
    return entries.back();
}

void TransformedImageCache::evictDownTo (size_t target, const Entry* keep)
{
    while (bytes > target && ! entries.empty())
    {
        auto oldest = entries.end();
        for (auto it = entries.begin(); it != entries.end(); ++it)
            if (&*it != keep && (oldest == entries.end() || it->lastUse < oldest->lastUse))
                oldest = it;
        // Reached only when every remaining entry is the one to keep.
        if (oldest == entries.end())
            return;
        bytes -= oldest->bytes;
        entries.erase (oldest);
    }
}

std::shared_ptr<TransformedImageCache> sharedTransformedImageCache (const char* purpose, int width, int height,
                                                                   double bytesPerComponentPixel)
{
    static std::map<std::tuple<std::string, int, int>, std::weak_ptr<TransformedImageCache>> caches;

    // Expired slots are pruned on each call, so the map holds only live caches plus the one
    // returned.
    for (auto it = caches.begin(); it != caches.end();)
        it = it->second.expired() ? caches.erase (it) : std::next (it);

    // bytesPerComponentPixel is not part of the key; a live cache keeps the value it was created
    // with.
    auto& slot = caches[{ purpose, width, height }];
    if (auto cache = slot.lock())
        return cache;

    auto cache = std::make_shared<TransformedImageCache> (bytesPerComponentPixel);
    cache->useForSize (width, height);
    slot = cache;
    return cache;
}

} // namespace imaging
