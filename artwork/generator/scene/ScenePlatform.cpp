// The platform the four characters stand on: a chunky stage beam of two planks, drawn level
// in design units and turned into the tilted pixels of the reference-platform artwork.
//
// The stage measures the platform's top surface from this picture's alpha (first pixel of
// each column at or above alpha 129) and stands every character on it, so the top edge runs
// through the heights the characters were composed for. The tilted pixel grid quantises the
// measured edge; the few points that matter are nudged by a fraction of a unit until the
// measured surface passes through them.
#include "artwork/generator/scene/SceneDrawing.h"

#include "scene/CharacterSources.h"
#include "scene/PlatformGeometry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace artgen::scene
{
namespace
{
    namespace pv = panicplatformview;

    struct SurfacePoint
    {
        float x, h;
    };

    // Heights (design y) the top surface passes through, left to right: where each character's
    // loops stand, and 60 units either side of those stands, which set how far each leans.
    constexpr std::array<SurfacePoint, 13> standHeights { {
        { 131.964f, 560.276f }, { 191.964f, 560.17f }, { 251.964f, 560.064f },
        { 466.06f, 555.759f }, { 526.06f, 555.64f }, { 586.06f, 555.521f },
        { 727.0f, 555.2f }, { 797.602f, 554.826f }, { 857.602f, 554.72f },
        { 917.602f, 554.614f }, { 1147.516f, 558.374f }, { 1207.516f, 560.18f },
        { 1267.516f, 561.987f } } };

    // The calm figures were composed standing on this surface: after leaning, each figure's
    // foot anchor stands at this design y, resting on the contact point named; every other
    // contact point of the figure stays clear of the surface.
    constexpr std::array<float, 4> calmAnchorHeights { 554.19f, 554.73f, 555.19f, 559.48f };
    constexpr std::array<size_t, 4> calmSupportContacts { 3, 13, 20, 16 };
    constexpr float clearance = 1.2f;

    // Ends of the top surface, and the beam's build.
    constexpr SurfacePoint leftEnd { 54.25f, 560.35f };
    constexpr SurfacePoint rightEnd { 1384.75f, 563.2f };
    constexpr float beamDepth = 62.0f;     // top surface to the beam's underside
    constexpr float plankDepth = 21.0f;    // the light top plank
    constexpr float leftLean = 0.42f;      // the ends taper inwards, x per unit of depth
    constexpr float rightLean = 0.22f;
    constexpr float leftFringe = 2.2f;     // faint worn fringe beyond the beam's ends
    constexpr float rightFringe = 3.1f;

    float heightOn (const std::vector<juce::Point<float>>& top, float x)
    {
        if (x <= top.front().x)
            return top.front().y;
        for (size_t i = 1; i < top.size(); ++i)
            if (x <= top[i].x)
                return juce::jmap (x, top[i - 1].x, top[i].x, top[i - 1].y, top[i].y);
        return top.back().y;
    }

    struct Guide
    {
        std::vector<SurfacePoint> points;   // x ascending
        std::vector<bool> fitted;           // the points whose measured height is fitted
        std::vector<int> chordEnd;          // for the left end of a lean chord, its right end
        // Contact points right beside a fitted point: the surface there must stay at least
        // this low (a larger y), so that they do not become the figure's support.
        struct Watch
        {
            SurfacePoint least;
            size_t near;                    // the fitted point beside it
        };
        std::vector<Watch> watches;
    };

    // The figure's contact points leaned and shifted as the stage places it, before it is
    // dropped onto the surface, and the drop that stands its anchor at `anchorY`.
    std::vector<juce::Point<float>> leanedContacts (size_t index, float anchorY, float& drop)
    {
        const auto source = pv::characterSources()[index];
        // On a surface at height 0 the placement drops the figure by (least gap + 0.5); undo it.
        const std::vector<juce::Point<float>> level { { -1.0e4f, 0.0f }, { 1.0e4f, 0.0f } };
        const auto placed = pv::placeNeutralCharacter (source, index, level);
        const auto undo = juce::AffineTransform::translation (0.0f, -(float) (placed.dropGap + 0.5));
        const auto leaned = placed.neutralTransform.followedBy (undo);
        drop = anchorY - source.footAnchor.transformedBy (leaned).y;
        std::vector<juce::Point<float>> points;
        for (auto c : source.contactPoints)
            points.push_back (c.transformedBy (leaned));
        return points;
    }

    Guide surfaceGuide()
    {
        Guide guide;
        for (auto p : standHeights)
            guide.points.push_back (p);

        std::vector<SurfacePoint> clear;
        for (size_t k = 0; k < 4; ++k)
        {
            float drop = 0.0f;
            const auto contacts = leanedContacts (k, calmAnchorHeights[k], drop);
            // The anchor stands half a unit into the surface: the support's gap is drop - 0.5.
            const auto support = contacts[calmSupportContacts[k]];
            guide.points.push_back ({ support.x, support.y + drop - 0.5f });
            for (size_t i = 0; i < contacts.size(); ++i)
                if (i != calmSupportContacts[k])
                    clear.push_back ({ contacts[i].x, contacts[i].y + drop - 0.5f + clearance });
        }

        auto byX = [] (SurfacePoint a, SurfacePoint b) { return a.x < b.x; };
        std::sort (guide.points.begin(), guide.points.end(), byX);
        guide.fitted.assign (guide.points.size(), true);

        // Lower the surface under any other contact point that would otherwise touch it first.
        // Right beside a fitted point a vertex of its own would disturb that point's measured
        // height; there the fitting watches the contact point instead.
        std::vector<SurfacePoint> beside;
        for (auto c : clear)
        {
            const bool besideFitted = std::any_of (guide.points.begin(), guide.points.end(),
                                                   [c] (SurfacePoint p) { return std::abs (p.x - c.x) < 3.0f; });
            if (besideFitted)
            {
                beside.push_back ({ c.x, c.h - clearance + 0.1f });
                continue;
            }
            std::vector<juce::Point<float>> line { { leftEnd.x, leftEnd.h } };
            for (auto p : guide.points)
                line.emplace_back (p.x, p.h);
            line.emplace_back (rightEnd.x, rightEnd.h);
            if (heightOn (line, c.x) >= c.h)
                continue;
            const auto at = std::lower_bound (guide.points.begin(), guide.points.end(), c, byX);
            const auto index = (size_t) (at - guide.points.begin());
            guide.points.insert (at, c);
            guide.fitted.insert (guide.fitted.begin() + (long) index, false);
        }

        // The stands' lean chords: 60 units either side of each stand.
        guide.chordEnd.assign (guide.points.size(), -1);
        const auto indexOf = [&guide] (float x)
        {
            for (size_t i = 0; i < guide.points.size(); ++i)
                if (guide.points[i].x == x)
                    return (int) i;
            return -1;
        };
        for (size_t i = 0; i + 2 < standHeights.size(); ++i)
            if (std::abs (standHeights[i + 2].x - standHeights[i].x - 120.0f) < 0.01f)
                guide.chordEnd[(size_t) indexOf (standHeights[i].x)] = indexOf (standHeights[i + 2].x);

        for (auto w : beside)
        {

            size_t nearest = 0;
            for (size_t i = 0; i < guide.points.size(); ++i)
                if (guide.fitted[i] && std::abs (guide.points[i].x - w.x) < std::abs (guide.points[nearest].x - w.x))
                    nearest = i;
            guide.watches.push_back ({ w, nearest });
        }
        return guide;
    }

    std::vector<juce::Point<float>> topEdge (const Guide& guide, const std::vector<float>& nudges)
    {
        std::vector<juce::Point<float>> top;
        top.emplace_back (leftEnd.x, leftEnd.h);
        for (size_t i = 0; i < guide.points.size(); ++i)
            top.emplace_back (guide.points[i].x, guide.points[i].h + (guide.fitted[i] ? nudges[i] : 0.0f));
        top.emplace_back (rightEnd.x, rightEnd.h);
        return top;
    }

    // The beam's outline in design units: the top edge left to right, the tapered right end,
    // the underside (a gentle sag) and the tapered left end.
    juce::Path beamOutline (const std::vector<juce::Point<float>>& top, float grow = 0.0f)
    {
        juce::Path p;
        p.startNewSubPath (top.front().x - grow, top.front().y - grow);
        for (size_t i = 1; i + 1 < top.size(); ++i)
            p.lineTo (top[i].x, top[i].y - grow);
        p.lineTo (top.back().x + grow, top.back().y - grow);

        const auto bottomRight = juce::Point<float> (top.back().x - beamDepth * rightLean + grow, top.back().y + beamDepth + grow);
        const auto bottomLeft = juce::Point<float> (top.front().x + beamDepth * leftLean - grow, top.front().y + beamDepth + grow);
        p.lineTo (bottomRight);
        const int steps = 24;
        for (int i = 1; i < steps; ++i)
        {
            const float t = (float) i / (float) steps;
            const float x = bottomRight.x + (bottomLeft.x - bottomRight.x) * t;
            const float sag = 3.0f * std::sin (t * juce::MathConstants<float>::pi);
            p.lineTo (x, heightOn (top, x) + beamDepth + grow + sag);
        }
        p.lineTo (bottomLeft);
        p.closeSubPath();
        return p;
    }

    // Faint fringes at the two ends only (the worn, dusty end grain).
    juce::Path endFringes (const std::vector<juce::Point<float>>& top)
    {
        juce::Path p;
        const auto tl = top.front(), tr = top.back();
        p.startNewSubPath (tl.x - leftFringe, tl.y + 1.0f);
        p.lineTo (tl.x + 4.0f, tl.y + 1.0f);
        p.lineTo (tl.x + beamDepth * leftLean + 4.0f, tl.y + beamDepth);
        p.lineTo (tl.x + beamDepth * leftLean - leftFringe, tl.y + beamDepth);
        p.closeSubPath();
        p.startNewSubPath (tr.x + rightFringe, tr.y + 1.0f);
        p.lineTo (tr.x - 4.0f, tr.y + 1.0f);
        p.lineTo (tr.x - beamDepth * rightLean - 4.0f, tr.y + beamDepth);
        p.lineTo (tr.x - beamDepth * rightLean + rightFringe, tr.y + beamDepth);
        p.closeSubPath();
        return p;
    }

    juce::AffineTransform designToImage()
    {
        return pv::platformTransform().inverted();
    }

    juce::Image renderMask (const std::vector<juce::Point<float>>& top, int width, int height)
    {
        juce::Image mask (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
        juce::Graphics g (mask);
        g.addTransform (designToImage());
        g.setColour (juce::Colours::black.withAlpha (0.16f));
        g.fillPath (endFringes (top));
        g.setColour (juce::Colours::black);
        g.fillPath (beamOutline (top));
        return mask;
    }

    std::vector<juce::Point<float>> measuredSurface (const juce::Image& mask)
    {
        const auto silhouette = pv::derivePlatformSilhouette (mask);
        return pv::platformSurfacePoints (silhouette.surfaceCandidates, pv::platformTransform());
    }

    // Per fitted point of the guide, a nudge that brings its measured height to the point's
    // own. Each nudge moves only the edge around its own point, so one rendering per candidate
    // offset measures all points at once. A pixel row flips at some offset, so the choice
    // favours offsets whose neighbours measure alike (the middle of a steady stretch). The two
    // ends of a lean chord are chosen together: the difference of their heights (the lean)
    // matters more than either height alone. A second, narrower round settles the first.
    std::vector<float> fittedNudges (const Guide& guide, int width, int height)
    {
        const size_t n = guide.points.size();
        std::vector<float> chosen (n, 0.0f);

        const auto round = [&] (int steps, float spacing)
        {
            const int count = 2 * steps + 1;
            std::vector<std::vector<double>> errors (n, std::vector<double> ((size_t) count));
            std::vector<std::vector<double>> clearances (guide.watches.size(), std::vector<double> ((size_t) count));
            for (int k = 0; k < count; ++k)
            {
                std::vector<float> nudges (chosen);
                for (auto& v : nudges)
                    v += (float) (k - steps) * spacing;
                const auto surface = measuredSurface (renderMask (topEdge (guide, nudges), width, height));
                for (size_t i = 0; i < n; ++i)
                {
                    bool inside = false;
                    errors[i][(size_t) k] = pv::surfaceHeightAt (surface, guide.points[i].x, inside) - guide.points[i].h;
                }
                for (size_t w = 0; w < guide.watches.size(); ++w)
                {
                    bool inside = false;
                    const auto& least = guide.watches[w].least;
                    clearances[w][(size_t) k] = pv::surfaceHeightAt (surface, least.x, inside) - least.h;
                }
            }

            // How far the watched contact points beside point i come through the surface.
            const auto intrusion = [&] (size_t i, int k)
            {
                double worst = 0.0;
                for (size_t w = 0; w < guide.watches.size(); ++w)
                    if (guide.watches[w].near == i)
                        worst = std::max (worst, -clearances[w][(size_t) k]);
                return worst;
            };

            const auto unsteadiness = [&] (size_t i, int k)
            {
                const auto& e = errors[i];
                return std::max (std::abs (e[(size_t) k] - e[(size_t) std::max (k - 1, 0)]),
                                 std::abs (e[(size_t) k] - e[(size_t) std::min (k + 1, count - 1)]));
            };
            // Nearest offsets first, so that ties keep a point where it is.
            const auto offsetAt = [steps] (int j) { return steps + ((j % 2 == 0) ? j / 2 : -(j + 1) / 2); };

            std::vector<bool> done (n, false);
            for (size_t left = 0; left < n; ++left)
            {
                const int right = guide.chordEnd[left];
                if (right < 0)
                    continue;
                int bestLeft = steps, bestRight = steps;
                double bestScore = std::numeric_limits<double>::max();
                for (int jl = 0; jl < count; ++jl)
                    for (int jr = 0; jr < count; ++jr)
                    {
                        const int kl = offsetAt (jl), kr = offsetAt (jr);
                        const double el = errors[left][(size_t) kl], er = errors[(size_t) right][(size_t) kr];
                        const double score = 2.0 * std::abs (er - el) + 0.3 * (std::abs (el) + std::abs (er))
                                             + unsteadiness (left, kl) + unsteadiness ((size_t) right, kr)
                                             + 4.0 * (intrusion (left, kl) + intrusion ((size_t) right, kr));
                        if (score < bestScore - 1.0e-9)
                        {
                            bestScore = score;
                            bestLeft = kl;
                            bestRight = kr;
                        }
                    }
                chosen[left] += (float) (bestLeft - steps) * spacing;
                chosen[(size_t) right] += (float) (bestRight - steps) * spacing;
                done[left] = done[(size_t) right] = true;
            }

            for (size_t i = 0; i < n; ++i)
            {
                if (! guide.fitted[i] || done[i])
                    continue;
                int best = steps;
                double bestScore = std::numeric_limits<double>::max();
                for (int j = 0; j < count; ++j)
                {
                    const int k = offsetAt (j);
                    const double score = 1.5 * std::abs (errors[i][(size_t) k]) + unsteadiness (i, k) + 4.0 * intrusion (i, k);
                    if (score < bestScore - 1.0e-9)
                    {
                        bestScore = score;
                        best = k;
                    }
                }
                chosen[i] += (float) (best - steps) * spacing;
            }
        };

        round (12, 0.05f);
        round (4, 0.025f);
        return chosen;
    }

    void drawBeamArt (juce::Graphics& g, const std::vector<juce::Point<float>>& top)
    {
        Rng rng (seedFor ("reference-platform"));
        const auto outline = beamOutline (top);
        const auto grown = beamOutline (top, 4.0f);
        const float left = top.front().x, right = top.back().x;

        // Lower beam, darker, with a soft shade towards the underside.
        {
            juce::Graphics::ScopedSaveState s (g);
            g.reduceClipRegion (grown);
            const float y0 = 555.0f, y1 = 625.0f;
            g.setGradientFill (juce::ColourGradient (palette::wood.darker (0.15f), 0.0f, y0,
                                                     palette::woodDark.darker (0.35f), 0.0f, y1, false));
            g.fillPath (grown);

            // The top plank: a lighter band along the surface with grain.
            juce::Path plank;
            plank.startNewSubPath (left - 8.0f, top.front().y - 6.0f);
            for (auto p : top)
                plank.lineTo (p.x, p.y - 6.0f);
            plank.lineTo (right + 8.0f, top.back().y - 6.0f);
            for (int i = 40; i >= 0; --i)
            {
                const float x = left - 8.0f + (right - left + 16.0f) * (float) i / 40.0f;
                plank.lineTo (x, heightOn (top, x) + plankDepth);
            }
            plank.closeSubPath();
            g.setGradientFill (juce::ColourGradient (palette::wood.brighter (0.35f), 0.0f, 552.0f,
                                                     palette::wood, 0.0f, 552.0f + plankDepth, false));
            g.fillPath (plank);

            // Grain: long wavy strokes along both planks.
            for (int line = 0; line < 16; ++line)
            {
                const bool upper = line < 6;
                const float depth = upper ? 4.0f + (float) line * 2.8f : plankDepth + 5.0f + (float) (line - 6) * 3.6f;
                float x = left + rng.range (0.0f, 60.0f);
                while (x < right)
                {
                    const float length = rng.range (70.0f, 240.0f);
                    juce::Path grain;
                    grain.startNewSubPath (x, heightOn (top, x) + depth + rng.jitter (0.8f));
                    for (float t = 10.0f; t < length && x + t < right; t += 10.0f)
                        grain.lineTo (x + t, heightOn (top, x + t) + depth + 0.9f * std::sin ((x + t) * 0.05f + (float) line));
                    g.setColour ((upper ? palette::woodDark : palette::panelDark).withAlpha (rng.range (0.18f, 0.35f)));
                    g.strokePath (grain, juce::PathStrokeType (rng.range (0.8f, 1.6f)));
                    x += length + rng.range (20.0f, 90.0f);
                }
            }

            // Knots.
            for (int k = 0; k < 7; ++k)
            {
                const float x = left + 90.0f + (float) k * 180.0f + rng.jitter (40.0f);
                const float y = heightOn (top, x) + (k % 2 == 0 ? 10.0f : plankDepth + 18.0f);
                auto knot = handEllipse ({ x - 9.0f, y - 3.5f, 18.0f, 7.0f }, rng, 0.8f);
                g.setColour (palette::woodDark.withAlpha (0.55f));
                g.strokePath (knot, juce::PathStrokeType (1.6f));
                g.fillEllipse (x - 3.0f, y - 1.5f, 6.0f, 3.0f);
            }

            // Seams between boards, staggered between the two planks.
            g.setColour (palette::ink.withAlpha (0.75f));
            for (float x = left + 160.0f; x < right - 60.0f; x += 265.0f)
            {
                juce::Path seam;
                seam.startNewSubPath (x, heightOn (top, x) + 1.0f);
                seam.lineTo (x + rng.jitter (1.0f), heightOn (top, x) + plankDepth);
                g.strokePath (seam, juce::PathStrokeType (2.2f));
            }
            for (float x = left + 290.0f; x < right - 60.0f; x += 265.0f)
            {
                juce::Path seam;
                seam.startNewSubPath (x, heightOn (top, x) + plankDepth);
                seam.lineTo (x + rng.jitter (1.5f), heightOn (top, x) + beamDepth + 2.0f);
                g.strokePath (seam, juce::PathStrokeType (2.4f));
            }

            // The line between the planks, and a bright lip along the top.
            juce::Path joint, lip;
            for (int i = 0; i <= 80; ++i)
            {
                const float x = left + (right - left) * (float) i / 80.0f;
                const auto pj = juce::Point<float> (x, heightOn (top, x) + plankDepth);
                const auto pl = juce::Point<float> (x, heightOn (top, x) + 3.2f);
                if (i == 0) { joint.startNewSubPath (pj); lip.startNewSubPath (pl); }
                else        { joint.lineTo (pj); lip.lineTo (pl); }
            }
            inkStroke (g, joint, 2.6f, palette::ink.withAlpha (0.85f));
            g.setColour (palette::cream.withAlpha (0.55f));
            g.strokePath (lip, juce::PathStrokeType (2.0f));

            // Brass bolts in the lower beam.
            for (float x = left + 70.0f; x < right - 40.0f; x += 132.5f)
            {
                const float y = heightOn (top, x) + plankDepth + (beamDepth - plankDepth) * 0.5f;
                juce::Path bolt;
                bolt.addEllipse (x - 6.5f, y - 6.5f, 13.0f, 13.0f);
                cartoonShape (g, bolt, palette::brass, 2.0f, 0.35f, 0.3f);
                g.setColour (palette::cream.withAlpha (0.8f));
                g.fillEllipse (x - 3.5f, y - 4.0f, 4.0f, 3.0f);
            }

        }

        // Ink outline; the outer half is cut off by the silhouette's own alpha.
        inkStroke (g, outline, 5.0f);
    }
} // namespace

juce::Image drawReferencePlatform (int width, int height)
{
    const auto guide = surfaceGuide();
    const auto top = topEdge (guide, fittedNudges (guide, width, height));
    const auto mask = renderMask (top, width, height);

    // The art is painted edge to edge in ink (so the faint fringes read as worn dark wood),
    // then takes its alpha from the silhouette mask, pixel for pixel.
    juce::Image art (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    {
        juce::Graphics g (art);
        g.fillAll (palette::ink);
        g.addTransform (designToImage());
        drawBeamArt (g, top);
    }

    auto image = makeCanvas (width, height, true);
    {
        const juce::Image::BitmapData m (mask, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData a (art, juce::Image::BitmapData::readOnly);
        juce::Image::BitmapData out (image, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                const auto alpha = m.getPixelColour (x, y).getAlpha();
                if (alpha > 0)
                    out.setPixelColour (x, y, a.getPixelColour (x, y).withAlpha (alpha));
            }
    }
    return image;
}

} // namespace artgen::scene
