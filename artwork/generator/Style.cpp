/*
 * Provides the generator's shared drawing toolkit: a seeded random source, hand-drawn distortion
 * of paths, shaded cartoon fills, hatching, pixel-level paper grain and a lettering alphabet built
 * from strokes. All randomness comes from Rng objects seeded through seedFor, so the same name and
 * the same order of calls redraw the same pixels on every run. wobble flattens a path into
 * polylines, resamples them evenly, pushes each point by smooth noise and rebuilds curves;
 * handRect and handEllipse pass ordinary shapes through it. lettering parses glyph strokes from a
 * static table, places them with per-letter jitter and strokes them into a fillable outline, which
 * drawLettering paints. paperGrain edits image pixels directly, with noise keyed to pixel position
 * plus an offset, so an image cut from a surface can carry the same grain as that surface.
 */
#include "artwork/generator/Style.h"

#include <cmath>
#include <map>
#include <vector>

namespace artgen
{

//==============================================================================
std::uint32_t Rng::nextBits() noexcept
{
    // The state advances by a fixed odd step on each call, and a copy is scrambled by xor-shifts
    // and multiplies; only the top 32 bits are returned, so successive calls differ even though
    // the state itself moves in a straight line.
    state += 0x9e3779b97f4a7c15ull;
    auto z = state;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    z ^= z >> 31;
    return (std::uint32_t) (z >> 32);
}

float Rng::nextFloat() noexcept
{
    // Keeps the top 24 bits and divides by 2^24, giving values in [0, 1) that never reach 1: the
    // largest, 16777215, gives 0.99999994.
    return (float) (nextBits() >> 8) * (1.0f / 16777216.0f);
}

float Rng::range (float low, float high) noexcept
{
    return low + (high - low) * nextFloat();
}

int Rng::range (int low, int highInclusive) noexcept
{
    // An empty or reversed range collapses to low instead of dividing by zero.
    if (highInclusive <= low)
        return low;

    // The span counts both ends: range (3, 5) gives span 3, so the result is 3 plus bits % 3,
    // which is one of 3, 4 or 5.
    auto span = (std::uint32_t) (highInclusive - low) + 1u;
    return low + (int) (nextBits() % span);
}

std::uint64_t seedFor (const juce::String& name) noexcept
{
    // Each UTF-8 byte is xored into the hash and then multiplied, so names that differ in any byte
    // or in the order of their bytes give different seeds, and one name always gives the same
    // seed.
    std::uint64_t h = 0xcbf29ce484222325ull;

    for (auto* p = name.toRawUTF8(); *p != 0; ++p)
    {
        h ^= (std::uint8_t) *p;
        h *= 0x100000001b3ull;
    }

    return h;
}

juce::Image makeCanvas (int width, int height, bool hasAlpha)
{
    // The true argument clears the pixels, so ARGB canvases start fully transparent and RGB ones
    // start black; a software image keeps its pixels in memory, where paperGrain's BitmapData
    // edits them in place.
    return juce::Image (hasAlpha ? juce::Image::ARGB : juce::Image::RGB, width, height, true,
                        juce::SoftwareImageType());
}

//==============================================================================
namespace
{
    // One flattened sub-path; a closed one also ends with the closing segment's end point, which
    // lies back at its start.
    struct Polyline
    {
        std::vector<juce::Point<float>> points;
        bool closed = false;
    };

    std::vector<Polyline> flatten (const juce::Path& path)
    {
        std::vector<Polyline> lines;
        // Curves are cut into straight segments that stay within 0.5 units of the true curve.
        juce::PathFlatteningIterator it (path, {}, 0.5f);

        while (it.next())
        {
            // subPathIndex 0 marks the first segment of a sub-path, so a new polyline is started
            // and seeded with that segment's start point; each later segment adds only its end
            // point.
            if (lines.empty() || it.subPathIndex == 0)
            {
                lines.push_back ({});
                lines.back().points.push_back ({ it.x1, it.y1 });
            }

            lines.back().points.push_back ({ it.x2, it.y2 });

            if (it.closesSubPath)
                lines.back().closed = true;
        }

        return lines;
    }

    // Points every `step` units along a polyline (the end points kept).
    std::vector<juce::Point<float>> resample (const Polyline& line, float step)
    {
        std::vector<juce::Point<float>> out;
        const auto& pts = line.points;

        // With fewer than two points there is no length to divide, so the points are returned
        // unchanged.
        if (pts.size() < 2)
            return pts;

        float total = 0.0f;
        for (size_t i = 1; i < pts.size(); ++i)
            total += pts[i - 1].getDistanceFrom (pts[i]);

        auto count = juce::jmax (line.closed ? 3 : 1, (int) std::ceil (total / step));
        auto spacing = total / (float) count;

        out.push_back (pts.front());
        size_t seg = 1;
        float segStart = 0.0f;
        auto segLength = pts[0].getDistanceFrom (pts[1]);

        for (int k = 1; k < count; ++k)
        {
            auto target = spacing * (float) k;

            // Walks forward to the segment that contains the target distance. The segment index
            // never passes the last point, so rounding at the far end cannot run past the end of
            // the array.
            while (seg < pts.size() - 1 && segStart + segLength < target)
            {
                segStart += segLength;
                ++seg;
                segLength = pts[seg - 1].getDistanceFrom (pts[seg]);
            }

            // A zero-length segment (repeated points) is given t 0 instead of dividing by zero.
            auto t = segLength > 0.0f ? juce::jlimit (0.0f, 1.0f, (target - segStart) / segLength) : 0.0f;
            out.push_back (pts[seg - 1] + (pts[seg] - pts[seg - 1]) * t);
        }

        // On a closed line the end point coincides with the first point, so it is left out and the
        // loop does not gain a doubled point.
        if (! line.closed)
            out.push_back (pts.back());

        return out;
    }

    // Smooth value noise: random knots every `period` samples, smoothstep between them.
    std::vector<float> smoothNoise (size_t count, Rng& rng, size_t period, bool wrap)
    {
        // Two spare knots ensure that k[a + 1] exists for the last sample. For example, count 12
        // and period 3 give 6 knots, and the last sample uses k[3] and k[4].
        auto knots = count / period + 2;
        std::vector<float> k (knots);

        for (auto& v : k)
            v = rng.range (-1.0f, 1.0f);

        // For a closed line, the knot just past the last sample is set equal to the first knot, so
        // the noise comes back to out[0] and the loop has no jump. When count is not a multiple of
        // period, this is skipped and a small step can remain at the seam.
        if (wrap && count % period == 0)
            k[count / period] = k[0];

        std::vector<float> out (count);

        for (size_t i = 0; i < count; ++i)
        {
            auto a = i / period;
            auto t = (float) (i % period) / (float) period;
            // Smoothstep eases t so that the slope is zero at each knot, which avoids visible
            // kinks where two stretches of noise meet.
            t = t * t * (3.0f - 2.0f * t);
            out[i] = k[a] + (k[a + 1] - k[a]) * t;
        }

        return out;
    }

    void addSmoothed (juce::Path& out, const std::vector<juce::Point<float>>& p, bool closed)
    {
        if (p.size() < 2)
            return;

        // Open lines start and end exactly on their first and last points; the points in between
        // act as quadratic controls, with curves running from midpoint to midpoint. A closed line
        // of only two points takes this branch and is then closed with a straight edge.
        if (p.size() == 2 || ! closed)
        {
            out.startNewSubPath (p.front());

            for (size_t i = 1; i + 1 < p.size(); ++i)
                out.quadraticTo (p[i], (p[i] + p[i + 1]) * 0.5f);

            out.lineTo (p.back());

            if (closed)
                out.closeSubPath();

            return;
        }

        // A closed loop starts at the midpoint between its last and first points, and every point
        // becomes a control, so the loop has no corner anywhere. Note that the curve passes near
        // the points but not through them.
        auto n = p.size();
        out.startNewSubPath ((p[n - 1] + p[0]) * 0.5f);

        for (size_t i = 0; i < n; ++i)
            out.quadraticTo (p[i], (p[i] + p[(i + 1) % n]) * 0.5f);

        out.closeSubPath();
    }
}

juce::Path wobble (const juce::Path& path, Rng& rng, float amount, float step)
{
    juce::Path out;
    // The winding rule is copied so that shapes with holes fill the same way as the source path
    // did.
    out.setUsingNonZeroWinding (path.isUsingNonZeroWinding());

    for (auto& line : flatten (path))
    {
        // A step below 1 is raised to 1, which caps the number of samples on long paths.
        auto pts = resample (line, juce::jmax (1.0f, step));
        // Each noise value lies in [-1, 1] and a knot falls every three samples, so amount is the
        // largest displacement in path units along each axis. Each polyline draws two noise arrays
        // from rng in order, so changing one shape shifts the randomness of every shape drawn
        // after it from the same Rng.
        auto nx = smoothNoise (pts.size(), rng, 3, line.closed);
        auto ny = smoothNoise (pts.size(), rng, 3, line.closed);

        for (size_t i = 0; i < pts.size(); ++i)
        {
            // The ends of open lines stay put so that strokes still meet where they should.
            auto fade = (! line.closed && (i == 0 || i + 1 == pts.size())) ? 0.0f : 1.0f;
            pts[i] += juce::Point<float> (nx[i], ny[i]) * (amount * fade);
        }

        addSmoothed (out, pts, line.closed);
    }

    return out;
}

juce::Path handRect (juce::Rectangle<float> r, float corner, Rng& rng, float amount)
{
    juce::Path p;
    p.addRoundedRectangle (r, corner);
    // The sample spacing follows the shorter side: a 100 x 40 rectangle gives 40 / 4 = 10, and the
    // result is clamped to the range 6 to 28.
    return wobble (p, rng, amount, juce::jlimit (6.0f, 28.0f, juce::jmin (r.getWidth(), r.getHeight()) / 4.0f));
}

juce::Path handEllipse (juce::Rectangle<float> r, Rng& rng, float amount)
{
    juce::Path p;
    p.addEllipse (r);
    // Ellipses are sampled more densely than rectangles: a 60 x 60 circle gives 60 / 6 = 10,
    // clamped to the range 4 to 24.
    return wobble (p, rng, amount, juce::jlimit (4.0f, 24.0f, juce::jmin (r.getWidth(), r.getHeight()) / 6.0f));
}

//==============================================================================
void inkStroke (juce::Graphics& g, const juce::Path& path, float thickness, juce::Colour colour)
{
    g.setColour (colour);
    g.strokePath (path, juce::PathStrokeType (thickness, juce::PathStrokeType::curved,
                                              juce::PathStrokeType::rounded));
}

void fillShaded (juce::Graphics& g, const juce::Path& path, juce::Colour base, float contrast)
{
    auto b = path.getBounds();
    // A diagonal gradient across the path's bounds, brighter at the top-left and darker at the
    // bottom-right, where contrast sets how far each end moves from base.
    g.setGradientFill (juce::ColourGradient (base.brighter (contrast), b.getX(), b.getY(),
                                             base.darker (contrast), b.getRight(), b.getBottom(), false));
    g.fillPath (path);
}

void cartoonShape (juce::Graphics& g, const juce::Path& path, juce::Colour base, float outline,
                   float contrast, float shadow)
{
    // Drawing order is shadow, then fill, then outline, so the outline sits on top of the fill's
    // edge. The shadow's offset grows with the outline: an outline of 4 shifts the shadow by 5.2
    // and 6.8.
    if (shadow > 0.0f)
    {
        g.setColour (palette::ink.withAlpha (shadow));
        g.fillPath (path, juce::AffineTransform::translation (outline * 1.3f, outline * 1.7f));
    }

    fillShaded (g, path, base, contrast);

    // An outline of zero or less skips the stroke; it also leaves the shadow directly under the
    // fill.
    if (outline > 0.0f)
        inkStroke (g, path, outline);
}

void highlight (juce::Graphics& g, const juce::Path& path, juce::Colour colour, float alpha, float width)
{
    // A band just inside the upper-left edges: the outline moved down-right and stroked,
    // clipped to the shape.
    juce::Graphics::ScopedSaveState state (g);
    // The saved state restores the clip when the function returns, so later drawing is not
    // confined to this path.
    g.reduceClipRegion (path);
    g.setColour (colour.withAlpha (alpha));
    g.strokePath (path, juce::PathStrokeType (width * 1.6f, juce::PathStrokeType::curved,
                                              juce::PathStrokeType::rounded),
                  juce::AffineTransform::translation (width * 1.1f, width * 1.1f));
}

void hatch (juce::Graphics& g, const juce::Path& path, juce::Colour colour, float spacing, float angle,
            float thickness, Rng& rng)
{
    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (path);
    auto b = path.getBounds();
    auto c = b.getCentre();
    // The sum of width and height is at least the diagonal of the bounds, so lines of twice this
    // length, spread over this distance, cover the whole shape at any angle.
    auto reach = b.getWidth() + b.getHeight();
    auto dir = juce::Point<float> (std::cos (angle), std::sin (angle));
    auto normal = juce::Point<float> (-dir.y, dir.x);
    g.setColour (colour);

    // spacing must be positive for this loop to advance.
    for (float d = -reach * 0.5f; d <= reach * 0.5f; d += spacing)
    {
        // Each line is nudged across its direction by jitter scaled to 15% of spacing, and its
        // thickness varies between 0.7 and 1.2 times the given value, so the hatching reads as
        // drawn by hand.
        auto o = c + normal * (d + rng.jitter (spacing * 0.15f));
        juce::Path line;
        line.startNewSubPath (o - dir * reach);
        line.lineTo (o + dir * reach);
        g.strokePath (line, juce::PathStrokeType (thickness * rng.range (0.7f, 1.2f)));
    }
}

//==============================================================================
namespace
{
    inline std::uint32_t hash2 (std::uint32_t x, std::uint32_t y, std::uint32_t seed) noexcept
    {
        // A hash of integer coordinates only, with no state, so every pixel's grain is the same no
        // matter which image, area or thread computes it.
        auto h = x * 0x8da6b343u ^ y * 0xd8163841u ^ seed * 0xcb1ab31fu;
        h ^= h >> 13;
        h *= 0x5bd1e995u;
        h ^= h >> 15;
        return h;
    }

    inline float grainAt (int x, int y, std::uint32_t seed) noexcept
    {
        // Sparse fine speckle (one pixel in four, which keeps the PNGs small and quick to
        // compress) plus soft blotches on a 24-pixel lattice.
        auto bits = hash2 ((std::uint32_t) x, (std::uint32_t) y, seed);
        // The top two bits are zero for about one pixel in four; the low 16 bits map 0 to -1 and
        // 65535 to 1.
        auto fine = (bits >> 30) == 0 ? (float) (bits & 0xffff) / 32767.5f - 1.0f : 0.0f;
        // The blotch value is interpolated bilinearly between four lattice corners 24 pixels
        // apart, which are hashed with a different seed than the speckle uses.
        auto gx = x / 24, gy = y / 24;
        auto fx = (float) (x % 24) / 24.0f, fy = (float) (y % 24) / 24.0f;
        auto v = [&] (int a, int b) { return (float) (hash2 ((std::uint32_t) a, (std::uint32_t) b, seed ^ 0x9e37u) & 0xffff) / 32767.5f - 1.0f; };
        auto top = v (gx, gy) + (v (gx + 1, gy) - v (gx, gy)) * fx;
        auto bottom = v (gx, gy + 1) + (v (gx + 1, gy + 1) - v (gx, gy + 1)) * fx;
        auto blotch = top + (bottom - top) * fy;
        return fine * 0.55f + blotch * 0.45f;
    }
}

void paperGrain (juce::Image& image, juce::Rectangle<int> area, std::uint64_t seed, float strength,
                 juce::Point<int> noiseOrigin)
{
    area = area.getIntersection (image.getBounds());

    if (area.isEmpty() || strength <= 0.0f)
        return;

    juce::Image::BitmapData data (image, area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                                  juce::Image::BitmapData::readWrite);
    // The 64-bit seed is folded into 32 bits by xoring its halves.
    auto s32 = (std::uint32_t) (seed ^ (seed >> 32));
    // The grain in [-1, 1] is scaled to colour levels: a strength of 0.012 moves a channel by at
    // most about 3 of 255.
    auto scale = strength * 255.0f;
    auto alpha = image.hasAlphaChannel();

    for (int y = 0; y < data.height; ++y)
    {
        auto* line = data.getLinePointer (y);

        for (int x = 0; x < data.width; ++x)
        {
            auto* px = line + x * data.pixelStride;
            // The noise is sampled at noiseOrigin plus the pixel's position in the image, so a cut
            // passed its place on the panel as the origin gets the grain the full panel has at
            // that spot.
            auto delta = grainAt (noiseOrigin.x + area.getX() + x, noiseOrigin.y + area.getY() + y, s32) * scale;

            if (alpha)
            {
                auto* p = reinterpret_cast<juce::PixelARGB*> (px);
                auto a = (int) p->getAlpha();

                // Fully transparent pixels stay untouched, so the grain never shows up in empty
                // areas.
                if (a == 0)
                    continue;

                // Pixels are premultiplied, so the change is scaled by alpha and each channel is
                // clamped to [0, a] to keep the colour valid. For example, at alpha 128 a delta of
                // 3.06 becomes 2.
                auto d = (int) std::lround (delta * (float) a / 255.0f);
                auto adj = [&] (juce::uint8 c) { return (juce::uint8) juce::jlimit (0, a, (int) c + d); };
                p->setARGB ((juce::uint8) a, adj (p->getRed()), adj (p->getGreen()), adj (p->getBlue()));
            }
            else
            {
                auto* p = reinterpret_cast<juce::PixelRGB*> (px);
                // RGB pixels take the full delta, clamped to 0 to 255; the 255 passed as alpha has
                // no channel to land in.
                auto d = (int) std::lround (delta);
                auto adj = [&] (juce::uint8 c) { return (juce::uint8) juce::jlimit (0, 255, (int) c + d); };
                p->setARGB (255, adj (p->getRed()), adj (p->getGreen()), adj (p->getBlue()));
            }
        }
    }
}

//==============================================================================
// The stroke alphabet: each glyph on a grid 6 units high (0 = cap line, 6 = baseline), its
// strokes separated by '|', each stroke a list of "x,y" points.
namespace
{
    // width is the glyph's advance in the same 6-unit grid its strokes use.
    struct Glyph
    {
        float width;
        const char* strokes;
    };

    const std::map<juce::juce_wchar, Glyph>& glyphs()
    {
        // A function-local static is built once, on first use, and the language makes that
        // initialisation thread-safe; this matters because the generator draws on several threads.
        // Characters are looked up after upper-casing them.
        static const std::map<juce::juce_wchar, Glyph> table {
            { 'A', { 4.4f, "0,6 2.2,0 4.4,6 | 0.85,3.8 3.55,3.8" } },
            { 'B', { 4.0f, "0,6 0,0 2.6,0 3.6,0.8 3.6,2.2 2.6,3 0,3 | 2.6,3 4,3.8 4,5.2 3,6 0,6" } },
            { 'C', { 4.0f, "4,1.1 3,0 1.2,0 0,1.3 0,4.7 1.2,6 3,6 4,4.9" } },
            { 'D', { 4.0f, "0,0 0,6 2.2,6 4,4.5 4,1.5 2.2,0 0,0" } },
            { 'E', { 3.6f, "3.6,0 0,0 0,6 3.6,6 | 0,3 2.8,3" } },
            { 'F', { 3.6f, "3.6,0 0,0 0,6 | 0,3 2.8,3" } },
            { 'G', { 4.2f, "4,1.1 3,0 1.2,0 0,1.3 0,4.7 1.2,6 3,6 4.2,4.9 4.2,3.4 2.4,3.4" } },
            { 'H', { 4.0f, "0,0 0,6 | 4,0 4,6 | 0,3 4,3" } },
            { 'I', { 2.0f, "1,0 1,6 | 0,0 2,0 | 0,6 2,6" } },
            { 'J', { 3.6f, "3.6,0 3.6,4.8 2.6,6 1,6 0,4.8" } },
            { 'K', { 4.0f, "0,0 0,6 | 4,0 0,3.7 | 1.4,2.5 4,6" } },
            { 'L', { 3.4f, "0,0 0,6 3.4,6" } },
            { 'M', { 5.0f, "0,6 0,0 2.5,3.8 5,0 5,6" } },
            { 'N', { 4.0f, "0,6 0,0 4,6 4,0" } },
            { 'O', { 4.4f, "2.2,0 0.6,0.7 0,3 0.6,5.3 2.2,6 3.8,5.3 4.4,3 3.8,0.7 2.2,0" } },
            { 'P', { 4.0f, "0,6 0,0 2.8,0 4,1 4,2.1 2.8,3.1 0,3.1" } },
            { 'Q', { 4.4f, "2.2,0 0.6,0.7 0,3 0.6,5.3 2.2,6 3.8,5.3 4.4,3 3.8,0.7 2.2,0 | 2.8,4.5 4.5,6.4" } },
            { 'R', { 4.0f, "0,6 0,0 2.8,0 4,1 4,2.1 2.8,3.1 0,3.1 | 2.2,3.1 4,6" } },
            { 'S', { 4.0f, "4,0.9 3,0 1,0 0,1 0,2 1,2.9 3,3.1 4,4 4,5 3,6 1,6 0,5.1" } },
            { 'T', { 4.2f, "0,0 4.2,0 | 2.1,0 2.1,6" } },
            { 'U', { 4.0f, "0,0 0,4.7 1,6 3,6 4,4.7 4,0" } },
            { 'V', { 4.4f, "0,0 2.2,6 4.4,0" } },
            { 'W', { 6.0f, "0,0 1.5,6 3,1.6 4.5,6 6,0" } },
            { 'X', { 4.2f, "0,0 4.2,6 | 4.2,0 0,6" } },
            { 'Y', { 4.4f, "0,0 2.2,3.1 4.4,0 | 2.2,3.1 2.2,6" } },
            { 'Z', { 4.0f, "0,0 4,0 0,6 4,6" } },
            { '0', { 3.8f, "1.9,0 0.5,0.8 0,3 0.5,5.2 1.9,6 3.3,5.2 3.8,3 3.3,0.8 1.9,0" } },
            { '1', { 2.6f, "0,1.2 1.5,0 1.5,6 | 0.2,6 2.6,6" } },
            { '2', { 3.8f, "0,1 1,0 2.8,0 3.8,1 3.8,2.1 0,6 3.8,6" } },
            { '3', { 3.8f, "0,0.8 1,0 2.8,0 3.8,0.9 3.8,2 2.8,3 1.4,3 | 2.8,3 3.8,3.9 3.8,5 2.8,6 1,6 0,5.2" } },
            { '4', { 4.0f, "3,6 3,0 0,4.1 4,4.1" } },
            { '5', { 3.8f, "3.8,0 0.4,0 0,2.8 1,2.4 2.8,2.4 3.8,3.4 3.8,5 2.8,6 1,6 0,5.2" } },
            { '6', { 3.8f, "3.4,0.4 2.4,0 1,0 0,1.4 0,4.8 1,6 2.8,6 3.8,5 3.8,3.8 2.8,2.8 1,2.8 0,3.8" } },
            { '7', { 3.8f, "0,0 3.8,0 1.4,6" } },
            { '8', { 4.0f, "2,3 0.6,2.3 0.6,0.8 1.4,0 2.6,0 3.4,0.8 3.4,2.3 2,3 0.2,3.8 0.2,5.2 1,6 3,6 3.8,5.2 3.8,3.8 2,3" } },
            { '9', { 3.8f, "0.4,5.6 1.4,6 2.8,6 3.8,4.6 3.8,1.2 2.8,0 1,0 0,1 0,2.2 1,3.2 2.8,3.2 3.8,2.2" } },
            { '.', { 0.8f, "0.4,5.75 0.4,6" } },
            { ',', { 0.8f, "0.5,5.6 0.2,6.7" } },
            { '-', { 2.8f, "0.3,3.4 2.5,3.4" } },
            { 0x2212, { 3.0f, "0.2,3.2 2.8,3.2" } },
            { 0x2013, { 3.0f, "0.2,3.4 2.8,3.4" } },
            { 0x2014, { 5.0f, "0.2,3.4 4.8,3.4" } },
            { '+', { 3.0f, "0,3.2 3,3.2 | 1.5,1.7 1.5,4.7" } },
            { 0x00d7, { 3.0f, "0.3,2 2.7,4.6 | 2.7,2 0.3,4.6" } },
            { ':', { 0.8f, "0.4,1.9 0.4,2.15 | 0.4,5.75 0.4,6" } },
            { '\'', { 0.8f, "0.4,0 0.4,1.5" } },
            { '!', { 0.8f, "0.4,0 0.4,4.1 | 0.4,5.75 0.4,6" } },
            { '/', { 3.0f, "0,6.2 3,-0.2" } },
            { '&', { 4.4f, "4.4,6 1,2.4 1,0.9 1.8,0 2.8,0 3.4,0.9 3.2,2 0.4,4 0.4,5.2 1.3,6 2.6,6 4.2,3.6" } },
            { '%', { 4.4f, "0.4,6 4,0 | 0.9,0 0.2,0.6 0.2,1.4 0.9,2 1.6,1.4 1.6,0.6 0.9,0 | 3.5,4 2.8,4.6 2.8,5.4 3.5,6 4.2,5.4 4.2,4.6 3.5,4" } },
            { '(', { 1.6f, "1.6,-0.3 0.4,1.4 0.4,4.6 1.6,6.3" } },
            { ')', { 1.6f, "0,-0.3 1.2,1.4 1.2,4.6 0,6.3" } },
        };
        return table;
    }

    juce::Path glyphPath (const Glyph& glyph)
    {
        juce::Path p;

        // The strokes text is parsed again every time a glyph is drawn. Each stroke becomes one
        // open sub-path, and its points are separated by spaces.
        for (auto& stroke : juce::StringArray::fromTokens (glyph.strokes, "|", {}))
        {
            auto points = juce::StringArray::fromTokens (stroke.trim(), " ", {});
            bool first = true;

            for (auto& pt : points)
            {
                auto x = pt.upToFirstOccurrenceOf (",", false, false).getFloatValue();
                auto y = pt.fromFirstOccurrenceOf (",", false, false).getFloatValue();

                if (first)
                    p.startNewSubPath (x, y);
                else
                    p.lineTo (x, y);

                first = false;
            }
        }

        return p;
    }

    constexpr float smallCaps = 0.78f;
    constexpr float spaceWidth = 2.6f;

    // Characters missing from the table, such as the space, advance by spaceWidth and draw
    // nothing.
    float advanceFor (juce::juce_wchar c, float tracking)
    {
        auto lower = juce::CharacterFunctions::isLowerCase (c);
        auto upper = juce::CharacterFunctions::toUpperCase (c);
        auto& table = glyphs();
        auto it = table.find (upper);
        auto width = it != table.end() ? it->second.width : spaceWidth;
        // tracking is multiplied by 6 units, so it is a fraction of the cap height. For example,
        // 'A' with tracking 0.3 advances 4.4 + 1.8 = 6.2 units, and a lowercase letter's advance
        // is also scaled by 0.78.
        return (width + tracking * 6.0f) * (lower ? smallCaps : 1.0f);
    }
}

float letteringWidth (const juce::String& text, float capHeight, float tracking)
{
    float units = 0.0f;

    for (auto c : text)
        units += advanceFor (c, tracking);

    // No tracking follows the last letter. For example, "AT" at cap height 30 with tracking 0.3
    // gives (6.2 + 6.0 - 1.8) x 5 = 52 pixels.
    units -= text.isEmpty() ? 0.0f : tracking * 6.0f;
    return units * capHeight / 6.0f;
}

juce::Path lettering (const juce::String& text, juce::Rectangle<float> box, float capHeight, float weight,
                      juce::Justification justification, float tracking)
{
    auto unit = capHeight / 6.0f;
    auto width = letteringWidth (text, capHeight, tracking);
    auto x = box.getX();

    // Horizontal centring or right alignment uses the measured width; any other setting starts at
    // the box's left edge.
    if (justification.testFlags (juce::Justification::horizontallyCentred))
        x = box.getCentreX() - width * 0.5f;
    else if (justification.testFlags (juce::Justification::right))
        x = box.getRight() - width;

    auto top = box.getY();

    // Vertical placement positions the cap line; with no vertical flag, the letters hang from the
    // box's top.
    if (justification.testFlags (juce::Justification::verticallyCentred))
        top = box.getCentreY() - capHeight * 0.5f;
    else if (justification.testFlags (juce::Justification::bottom))
        top = box.getBottom() - capHeight;

    // A little seeded unevenness per letter: the hand that letters is steady, not a machine.
    Rng rng (seedFor (text));
    juce::Path outline;
    auto& table = glyphs();
    auto cursor = 0.0f;

    for (auto c : text)
    {
        auto lower = juce::CharacterFunctions::isLowerCase (c);
        auto size = lower ? smallCaps : 1.0f;
        auto it = table.find (juce::CharacterFunctions::toUpperCase (c));

        if (it != table.end())
        {
            // Seeding from the text itself makes the same label wobble identically every time it
            // is drawn, wherever it appears.
            auto glyph = glyphPath (it->second).createPathWithRoundedCorners (0.45f);
            auto tilt = rng.jitter (0.025f);
            auto lift = rng.jitter (0.06f);
            // Each glyph is rotated about its own middle, scaled into pixels and moved into place.
            // Lowercase letters drop by 6 x (1 - 0.78) = 1.32 units, so their baseline lines up
            // with the capitals. Because the transform is applied before stroking, weight is
            // measured in output pixels.
            auto t = juce::AffineTransform::rotation (tilt, it->second.width * 0.5f, 3.0f)
                         .scaled (unit * size)
                         .translated (x + cursor * unit, top + (6.0f * (1.0f - size) + lift) * unit);
            juce::Path stroked;
            juce::PathStrokeType (weight, juce::PathStrokeType::curved, juce::PathStrokeType::rounded)
                .createStrokedPath (stroked, glyph, t);
            outline.addPath (stroked);
        }

        cursor += advanceFor (c, tracking);
    }

    return outline;
}

void drawLettering (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> box, float capHeight,
                    float weight, juce::Colour colour, juce::Justification justification, float shadowOffset,
                    float tracking)
{
    // The result is an outline of the strokes rather than a line, so it is filled instead of
    // stroked.
    auto path = lettering (text, box, capHeight, weight, justification, tracking);

    // The shadow is offset equally down and to the right, in ink at 45% opacity; an offset of zero
    // draws no shadow.
    if (shadowOffset != 0.0f)
    {
        g.setColour (palette::ink.withAlpha (0.45f));
        g.fillPath (path, juce::AffineTransform::translation (shadowOffset, shadowOffset));
    }

    g.setColour (colour);
    g.fillPath (path);
}

} // namespace artgen
