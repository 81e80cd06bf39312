// The foreground art: the four calm figures, each painted in its own rectangle of the picture
// the way the stage cuts it out. The stage stands each figure up by mirroring the tambourine
// and turning each by its lean, so each is painted here mirrored and leaning the other way;
// its soles reach down to its contact points, and nothing lies outside its outline.
#include "artwork/generator/scene/Characters.h"
#include "artwork/generator/scene/SceneDrawing.h"

#include "scene/CharacterSources.h"

#include <algorithm>
#include <cmath>

namespace artgen::scene
{
namespace
{
    namespace pv = panicplatformview;

    struct FigureLayout
    {
        float scale;   // foreground pixels per character unit
        Pose pose;
        void (*draw) (juce::Graphics&, const Pose&, const Extras&);
    };

    FigureLayout layoutFor (size_t index)
    {
        switch (index)
        {
            case 0: { auto p = bassDrumPose(); p.face.smile = 0.8f; p.armLeft = 0.5f; p.armRight = 0.2f; p.bendRight = -0.1f; return { 1.3f, p, drawBassDrum }; }
            case 1: { auto p = bassGuitarPose(); p.face.smile = 0.8f; return { 1.07f, p, drawBassGuitar }; }
            case 2: { auto p = tambourinePose(); p.face.smile = 0.9f; p.face.teeth = true; p.armLeft = 0.2f; p.bendLeft = -0.1f; p.armRight = 2.5f; p.bendRight = 0.4f; return { 1.3f, p, drawTambourine }; }
            default: { auto p = cymbalPose(); p.face.smile = 0.75f; return { 1.05f, p, drawCymbal }; }
        }
    }

    // Character units to foreground pixels for the calm figure of `index`.
    juce::AffineTransform figureTransform (const pv::CharacterSourceDefinition& source, size_t index, float scale)
    {
        const float angle = -pv::neutralAngles[index] * juce::MathConstants<float>::pi / 180.0f;
        if (! pv::neutralMirrored[index])
            return juce::AffineTransform::scale (scale).rotated (angle).translated (source.footAnchor.x, source.footAnchor.y);

        const auto& r = source.sourceBounds;
        const float c = (float) (r.getX() + r.getWidth() / 2);
        const juce::AffineTransform mirror (-1.0f, 0.0f, 2.0f * c, 0.0f, 1.0f, 0.0f);
        const auto foot = source.footAnchor.transformedBy (mirror);
        return juce::AffineTransform::scale (scale).rotated (angle).translated (foot.x, foot.y).followedBy (mirror);
    }

    // Contact points in runs that belong to one foot (neighbours closer than 12 pixels).
    std::vector<std::vector<juce::Point<float>>> feetOf (const std::vector<juce::Point<float>>& contacts)
    {
        std::vector<std::vector<juce::Point<float>>> feet;
        for (auto p : contacts)
        {
            if (feet.empty() || feet.back().back().getDistanceFrom (p) > 12.0f)
                feet.emplace_back();
            feet.back().push_back (p);
        }
        std::vector<std::vector<juce::Point<float>>> kept;
        for (auto& f : feet)
            if (f.size() >= 3)
                kept.push_back (f);
        return kept;
    }

    void drawFigure (juce::Image& target, const pv::CharacterSourceDefinition& source, size_t index)
    {
        auto layout = layoutFor (index);
        const auto toArt = figureTransform (source, index, layout.scale);
        const auto fromArt = toArt.inverted();
        const auto feet = feetOf (source.contactPoints);

        // Feet stand over the middle of their runs of contact points.
        std::vector<juce::Point<float>> centres;
        for (auto& f : feet)
        {
            juce::Point<float> sum;
            for (auto p : f)
                sum += p;
            centres.push_back ((sum / (float) f.size()).transformedBy (fromArt));
        }
        std::sort (centres.begin(), centres.end(), [] (auto a, auto b) { return a.x < b.x; });
        if (centres.size() >= 2)
        {
            layout.pose.footLeftX = centres.front().x;
            layout.pose.footRightX = centres.back().x;
            layout.pose.footLeftLift = -centres.front().y;
            layout.pose.footRightLift = -centres.back().y;
        }

        const auto& r = source.sourceBounds;
        juce::Image figure (juce::Image::ARGB, r.getWidth(), r.getHeight(), true, juce::SoftwareImageType());
        {
            juce::Graphics g (figure);
            g.addTransform (juce::AffineTransform::translation ((float) -r.getX(), (float) -r.getY()));

            // Soles from each shoe down to the contact points, so the figure rests on them.
            for (size_t f = 0; f < feet.size(); ++f)
            {
                const auto& run = feet[f];
                juce::Path sole;
                sole.startNewSubPath (run.front().x - 1.0f, run.front().y - 7.0f);
                for (auto p : run)
                    sole.lineTo (p.x, p.y - 8.0f);
                sole.lineTo (run.back().x + 1.5f, run.back().y - 7.0f);
                for (auto it = run.rbegin(); it != run.rend(); ++it)
                    sole.lineTo (it->x + (it == run.rbegin() ? 1.5f : 0.0f), it->y + 0.5f);
                sole.lineTo (run.front().x - 1.0f, run.front().y + 0.5f);
                sole.closeSubPath();
                g.setColour (palette::ink);
                g.fillPath (sole);
            }

            g.addTransform (toArt);
            layout.draw (g, layout.pose, {});
        }

        // Keep exactly the pixels whose centres lie inside the outline, as the stage cuts them.
        const juce::Image::BitmapData from (figure, juce::Image::BitmapData::readOnly);
        juce::Image::BitmapData to (target, juce::Image::BitmapData::readWrite);
        for (int j = 0; j < r.getHeight(); ++j)
            for (int i = 0; i < r.getWidth(); ++i)
            {
                const int sx = r.getX() + i, sy = r.getY() + j;
                if (sx < 0 || sy < 0 || sx >= to.width || sy >= to.height)
                    continue;
                if (source.outline.contains ((float) sx + 0.5f, (float) sy + 0.5f))
                    to.setPixelColour (sx, sy, from.getPixelColour (i, j));
            }
    }
} // namespace

juce::Image drawForeground (int width, int height)
{
    auto image = makeCanvas (width, height, true);
    const auto sources = pv::characterSources();
    for (size_t i = 0; i < sources.size(); ++i)
        drawFigure (image, sources[i], i);
    return image;
}

} // namespace artgen::scene
