// The character atlases: every calm, nervous, burning and special loop of the four characters,
// drawn from each character's one parametric drawing, cell by cell into the grids the stage
// cuts. Each cell is drawn around the loop's foot pivot at the loop's scale, and clipped to
// its own cell so nothing reaches the margins or the gaps between cells.
#include "artwork/generator/scene/Characters.h"
#include "artwork/generator/scene/SceneDrawing.h"

#include "scene/FrameTables.h"

#include <cmath>
#include <functional>

namespace artgen::scene
{
namespace
{
    namespace pv = panicplatformview;
    constexpr float pi = juce::MathConstants<float>::pi;
    constexpr float twoPi = juce::MathConstants<float>::twoPi;

    struct AtlasLayout
    {
        int columns, rows, cellWidth, cellHeight;
        float pivotX, pivotY;   // foot pivot in cell pixels
        float scale;            // character units per cell pixel
    };

    using CellDrawing = std::function<void (juce::Graphics&, int cell)>;

    juce::Image drawAtlas (int width, int height, const AtlasLayout& layout, int cells, const CellDrawing& draw,
                           const std::function<float (int)>& pivotYForCell = {})
    {
        auto image = makeCanvas (width, height, true);
        juce::Graphics g (image);
        for (int k = 0; k < cells; ++k)
        {
            const auto cell = pv::atlasCell (k, layout.columns, layout.cellWidth, layout.cellHeight);
            juce::Graphics::ScopedSaveState state (g);
            g.reduceClipRegion (cell);
            const float pivotY = pivotYForCell ? pivotYForCell (k) : layout.pivotY;
            g.addTransform (juce::AffineTransform::scale (1.0f / layout.scale)
                                .translated ((float) cell.getX() + layout.pivotX, (float) cell.getY() + pivotY));
            draw (g, k);
        }
        return image;
    }

    float wave (float phase) { return std::sin (phase * twoPi); }

    // Moves a leaning figure so that the point `part` of its body lands on `target`: up by
    // lifting it off the ground, down by sinking its body onto bent knees (the feet stay on
    // the ground), sideways by shifting it.
    void standPartOn (Pose& p, juce::Point<float> part, juce::Point<float> target)
    {
        const auto lean = juce::AffineTransform::rotation (p.lean);
        const auto turned = part.transformedBy (lean);
        p.crouch = juce::jmax (0.0f, target.y - turned.y);
        const auto sunk = part.translated (0.0f, p.crouch).transformedBy (lean);
        p.shakeX = target.x - sunk.x;
        p.lift = sunk.y - target.y;
    }

    // A worried face: brows up, eyes wide, mouth a little open, pupils darting by `lookX`.
    Expression worried (float mouthOpen, float lookX, float lookY)
    {
        return { -0.5f, mouthOpen, -1.0f, 1.3f, lookX, lookY, false, true, 0.1f };
    }

    // A screaming face: brows up, eyes wide with fright, mouth open by `mouthOpen`.
    Expression screaming (float mouthOpen, float lookY)
    {
        return { -0.6f, mouthOpen, -1.0f, 1.45f, 0.0f, lookY, false, true, 0.0f };
    }

    // Nervous: trembling from side to side on alternate steps, hands clutched at the given
    // points, feet planted `feetApart` either side, sweating.
    void fret (Pose& p, int k, float tremble, juce::Point<float> handLeft, juce::Point<float> handRight,
               float feetApart, float sweat, float sweatPhase, int seed)
    {
        p.shakeX = k % 2 == 0 ? -tremble : tremble;
        p.reachLeft = p.reachRight = true;
        p.handLeft = handLeft;
        p.handRight = handRight;
        p.footLeftX = -feetApart;
        p.footRightX = feetApart;
        p.sweat = sweat;
        p.sweatPhase = sweatPhase;
        p.seed = seed;
    }

    // Burning: arms flailing over its head in turn (`swing` about the raised angles at
    // `phase`, forearms curling by `bendLeft` and `bendRight` at `bendPhase`).
    void flailArms (Pose& p, float armLeft, float armRight, float swing, float phase, float bendLeft, float bendRight,
                    float bendPhase)
    {
        p.armLeft = armLeft + swing * wave (phase);
        p.armRight = armRight - swing * wave (phase);
        p.bendLeft = bendLeft * wave (bendPhase);
        p.bendRight = bendRight * wave (bendPhase);
    }

    // Hopping from foot to foot, each foot up to `height` at `phase`.
    void hop (Pose& p, float height, float phase)
    {
        p.footLeftLift = juce::jmax (0.0f, height * wave (phase));
        p.footRightLift = juce::jmax (0.0f, -height * wave (phase));
    }

    // On fire: sweat flying, flames licking it (flickering at `flameRate` over the loop),
    // scorch marks; `t` runs from 0 to 1 over the loop.
    void ablaze (Pose& p, float t, float sweat, float flames, float flameRate, float soot, int seed)
    {
        p.sweat = sweat;
        p.sweatPhase = t * 2.0f;
        p.flames = flames;
        p.flamePhase = t * flameRate;
        p.soot = soot;
        p.seed = seed;
    }

    //==============================================================================
    // Bass drum.

    Pose drumIdle (int k)
    {
        // A contented hum, hands on its hips: rising on its toes and settling, eyes closing
        // at the top.
        auto p = bassDrumPose();
        const float t = (float) k / 3.0f;
        p.squash = 0.05f - 0.09f * t;
        p.lean = 0.03f * std::sin (t * pi);
        p.reachLeft = p.reachRight = true;
        p.handLeft = { -64.0f - 3.0f * t, -60.0f - 4.0f * t };
        p.handRight = { 64.0f + 3.0f * t, -60.0f - 4.0f * t };
        p.footRightLift = k == 2 ? 3.0f : 0.0f;
        p.face.smile = 0.7f + 0.2f * t;
        p.face.eyeOpen = k == 3 ? 0.0f : 1.0f - 0.15f * t;
        p.face.lookX = 0.2f - 0.3f * t;
        return p;
    }

    Pose drumNervous (int k)
    {
        // Trembling, hugging itself, eyes darting, sweat flying.
        auto p = bassDrumPose();
        const float t = (float) k / 9.0f;
        fret (p, k, 3.5f, { -15.0f + 2.0f * wave (t * 3.0f), -74.0f }, { 15.0f + 2.0f * wave (t * 3.0f), -74.0f }, 26.0f, 0.8f, t, 3);
        p.shakeX *= 0.6f + 0.4f * std::abs (wave (t));
        p.lean = 0.035f * wave (t * 2.0f);
        p.squash = 0.04f + 0.03f * wave (t * 3.0f);
        p.footLeftLift = k % 3 == 0 ? 3.0f : 0.0f;
        p.face = worried (0.15f, std::sin (t * twoPi * 2.0f) * 0.9f, 0.1f);
        return p;
    }

    Pose drumPanic (int k, Extras& x)
    {
        // Hopping from foot to foot, arms flailing, screaming; its top stays on the fire's
        // anchor and its feet on the ground.
        auto p = bassDrumPose();
        const float t = (float) k / 10.0f;
        const auto a = pv::bassDrumFireAnchorsContent[(size_t) k];
        const float ax = (a.x - 313.5f) * 0.624f, ay = (a.y - 577.5f) * 0.624f;
        const float top = -bassDrumCentreY + bassDrumRadius;   // ground to the top of the drum
        p.lean = std::asin (juce::jlimit (-0.5f, 0.5f, ax / top));
        standPartOn (p, { 0.0f, -top }, { ax, ay });
        // Where the anchor sits above the drum's standing height the legs stretch to hold it
        // there instead of the whole figure leaving the ground. The shell rises along its
        // lean, so it has to rise further than the anchor is high, and the lean carries the
        // top sideways by a little more: place the raised top again.
        if (p.lift > 0.0f)
        {
            x.shellRaise = p.lift / std::cos (p.lean);
            standPartOn (p, { 0.0f, -top - x.shellRaise }, { ax, ay });
            p.lift = 0.0f;
        }
        flailArms (p, 2.5f, 2.5f, 0.45f, t * 2.0f, 0.5f, -0.5f, t * 2.0f + 0.25f);
        hop (p, 14.0f, t * 2.0f);
        p.footLeftX = -34.0f - 6.0f * wave (t * 2.0f);
        p.footRightX = 34.0f - 6.0f * wave (t * 2.0f);
        p.face = screaming (0.85f + 0.15f * wave (t * 3.0f), -0.4f);
        ablaze (p, t, 0.6f, 0.9f, 3.0f, 0.7f, 7);
        return p;
    }

    // Nail blow drawings: 0 at ease, 6 hand on its way up, 1 looking at the nails, 2 hand at
    // the mouth, 3 and 4 blowing, 5 polishing the nails on its chest.
    void drumNailBlow (juce::Graphics& g, int d)
    {
        auto p = bassDrumPose();
        Extras x;
        p.face.smile = 0.5f;
        p.reachLeft = p.reachRight = true;
        p.handLeft = { -64.0f, -60.0f };
        p.handRight = { 64.0f, -60.0f };
        switch (d)
        {
            case 0: break;
            case 6: p.handRight = { 72.0f, -112.0f }; p.face.lookX = 0.6f; p.face.lookY = 0.2f; break;
            case 1: p.handRight = { 42.0f, -132.0f }; p.face.lookX = 0.8f; p.face.lookY = -0.3f; p.face.brows = 0.3f; p.face.smile = 0.3f; break;
            case 2: p.handRight = { 46.0f, -92.0f }; p.face.lookX = 0.7f; p.face.lookY = 0.4f; p.face.smile = 0.2f; p.lean = -0.02f; break;
            case 3: p.handRight = { 50.0f, -92.0f }; p.face.blowing = true; p.face.eyeOpen = 0.6f; p.face.lookX = 0.8f; x.blowPuff = 0.6f; p.lean = -0.03f; break;
            case 4: p.handRight = { 52.0f, -93.0f }; p.face.blowing = true; p.face.eyeOpen = 0.0f; x.blowPuff = 1.0f; p.lean = -0.035f; p.squash = 0.02f; break;
            case 5: p.handRight = { -18.0f, -84.0f }; p.face.eyeOpen = 0.0f; p.face.smile = 0.9f; p.face.teeth = true; x.nailShine = 1.0f; p.lean = 0.02f; break;
            default: break;
        }
        drawBassDrum (g, p, x);
    }

    //==============================================================================
    // Bass guitar.

    Pose guitarIdle (int k)
    {
        // Grooving: a head bob and a foot tap.
        auto p = bassGuitarPose();
        const float leans[] { 0.0f, 0.035f, -0.02f, 0.045f };
        p.lean = leans[k];
        p.footRightLift = (k == 1 || k == 3) ? 7.0f : 0.0f;
        p.armLeft = 0.35f + 0.1f * (float) (k % 2);
        p.armRight = 0.3f + 0.15f * (float) (k % 2);
        p.bendRight = 0.4f + 0.3f * (float) (k % 2);
        p.face.smile = 0.75f;
        p.face.eyeOpen = k == 3 ? 0.0f : 1.0f;
        p.face.lookX = k == 2 ? -0.4f : 0.2f;
        return p;
    }

    Pose guitarNervous (int k)
    {
        auto p = bassGuitarPose();
        const float t = (float) k / 4.0f;
        fret (p, k, 3.0f, { -12.0f + 2.0f * wave (t), -66.0f }, { 12.0f + 2.0f * wave (t), -66.0f }, 22.0f, 0.7f, t, 5);
        p.lean = 0.02f * wave (t);
        p.footLeftLift = k == 1 ? 4.0f : 0.0f;
        p.footRightLift = k == 3 ? 4.0f : 0.0f;
        p.face = worried (0.12f, wave (t) * 0.9f, 0.0f);
        return p;
    }

    Pose guitarPanic (int k)
    {
        // Running on the spot with its arms up; its headstock on the small fire's anchor.
        auto p = bassGuitarPose();
        const float t = (float) k / 8.0f;
        const auto a = pv::bassGuitarHeadstockAnchorsContent[(size_t) k];
        const juce::Point<float> target ((a.x - 297.25f) * 0.65f, (a.y - 592.5f) * 0.65f);
        const juce::Point<float> headstock (110.0f, -316.0f);
        p.lean = 0.05f * wave (t) + (target.x - headstock.x) / 320.0f;
        standPartOn (p, headstock, target);
        flailArms (p, 2.6f, 2.3f, 0.4f, t * 2.0f, 0.4f, -0.3f, t * 2.0f);
        hop (p, 12.0f, t * 2.0f);
        p.face = screaming (0.9f + 0.1f * wave (t * 2.0f), -0.3f);
        ablaze (p, t, 0.5f, 0.8f, 2.0f, 0.6f, 9);
        return p;
    }

    // Slap solo drawings: 0 at ease, 1 thumb raised, 2 wind-up, 3 slap, 4 pop, 5 head down in
    // the groove, 9 to 11 the wild middle, 6 to 8 the big finish.
    void guitarSlapSolo (juce::Graphics& g, int d)
    {
        auto p = bassGuitarPose();
        Extras x;
        p.face.smile = 0.7f;
        // Playing: the left hand frets the neck above the face, the right thumb slaps and pops
        // the strings over the pickup.
        const auto play = [&p] (juce::Point<float> fret, juce::Point<float> slap)
        {
            p.reachLeft = p.reachRight = true;
            p.handLeft = fret;
            p.handRight = slap;
        };
        switch (d)
        {
            case 0: break;
            case 1: play ({ 14.0f, -168.0f }, { 44.0f, -88.0f }); p.face.brows = 0.5f; p.face.lookX = 0.3f; p.face.lookY = 0.5f; break;
            case 2: play ({ 16.0f, -172.0f }, { 62.0f, -116.0f }); p.lean = 0.03f; p.face.brows = 0.8f; p.face.smile = 0.3f; p.face.lookX = 0.5f; p.face.lookY = 0.6f; break;
            case 3: play ({ 18.0f, -176.0f }, { 8.0f, -58.0f }); p.fistRight = true; p.lean = -0.03f; p.squash = 0.04f; p.face.brows = 0.9f; p.face.teeth = true; p.face.smile = 0.8f; x.stringBuzz = 1.0f; x.notes = 1; x.notePhase = 0.1f; break;
            case 4: play ({ 20.0f, -180.0f }, { 22.0f, -76.0f }); p.lean = 0.03f; p.footRightLift = 6.0f; p.face.mouthOpen = 0.35f; p.face.smile = 0.8f; x.stringBuzz = 0.7f; x.notes = 2; x.notePhase = 0.35f; break;
            case 5: play ({ 16.0f, -172.0f }, { 12.0f, -62.0f }); p.fistRight = true; p.lean = -0.06f; p.squash = 0.06f; p.face.eyeOpen = 0.0f; p.face.smile = 0.9f; x.stringBuzz = 0.5f; x.notes = 2; x.notePhase = 0.6f; break;
            case 9: play ({ 24.0f, -186.0f }, { 10.0f, -60.0f }); p.fistRight = true; p.lean = -0.09f; p.footLeftLift = 8.0f; p.face.mouthOpen = 0.5f; p.face.eyeOpen = 0.0f; x.stringBuzz = 1.0f; x.notes = 3; x.notePhase = 0.2f; break;
            case 10: play ({ 28.0f, -190.0f }, { 26.0f, -80.0f }); p.lean = -0.12f; p.footLeftLift = 14.0f; p.face.mouthOpen = 0.7f; p.face.eyeOpen = 0.0f; p.face.teeth = true; x.stringBuzz = 1.0f; x.notes = 3; x.notePhase = 0.5f; break;
            case 11: play ({ 30.0f, -194.0f }, { 8.0f, -58.0f }); p.fistRight = true; p.lean = -0.14f; p.footLeftLift = 18.0f; p.face.mouthOpen = 0.8f; p.face.eyeOpen = 0.0f; p.face.teeth = true; x.stringBuzz = 1.0f; x.notes = 3; x.notePhase = 0.8f; break;
            case 6: play ({ 18.0f, -176.0f }, { 70.0f, -150.0f }); p.lean = 0.05f; p.squash = 0.05f; p.face.mouthOpen = 0.4f; p.face.brows = 0.6f; x.stringBuzz = 1.0f; x.notes = 2; x.notePhase = 0.15f; break;
            case 7: p.armRight = 2.8f; p.bendRight = 0.2f; p.armLeft = 2.8f; p.bendLeft = 0.2f; p.footRightLift = 12.0f; p.face.mouthOpen = 0.6f; p.face.teeth = true; p.face.eyeOpen = 0.0f; x.notes = 3; x.notePhase = 0.45f; break;
            case 8: p.armRight = 2.5f; p.bendRight = 0.6f; p.fistRight = true; p.armLeft = 0.4f; p.squash = 0.03f; p.face.smile = 1.0f; p.face.teeth = true; p.face.brows = 0.4f; x.notes = 1; x.notePhase = 0.8f; break;
            default: break;
        }
        drawBassGuitar (g, p, x);
    }

    //==============================================================================
    // Tambourine.

    Pose tambourineHappy (int k, Extras& x)
    {
        // A cheerful little hop, jingling.
        auto p = tambourinePose();
        const float lifts[] { 0.0f, 0.0f, 0.0f, 0.0f };
        const float squashes[] { 0.0f, 0.09f, -0.08f, 0.04f };
        p.lift = lifts[k];
        p.squash = squashes[k];
        // Both arms up, waving in turn.
        p.armLeft = 2.65f + 0.25f * (float) (k % 2);
        p.armRight = 2.9f - 0.25f * (float) (k % 2);
        p.bendLeft = 0.25f;
        p.bendRight = 0.2f;
        p.footRightLift = k == 2 ? 9.0f : 0.0f;
        p.face.smile = 0.95f;
        p.face.mouthOpen = k == 2 ? 0.3f : 0.0f;
        p.face.eyeOpen = k == 1 ? 0.0f : 1.0f;
        p.face.teeth = k != 2;
        x.jingle = k == 0 ? 0.2f : 0.8f;
        return p;
    }

    Pose tambourineNervous (int k, Extras& x)
    {
        auto p = tambourinePose();
        const float t = (float) k / 7.0f;
        // Hands pressed to its cheeks.
        fret (p, k, 3.0f, { -30.0f, -104.0f + 2.0f * wave (t * 2.0f) }, { 30.0f, -104.0f - 2.0f * wave (t * 2.0f) }, 18.0f, 0.7f, t, 2);
        p.lean = 0.04f * wave (t);
        p.footLeftLift = (k % 3 == 1) ? 3.0f : 0.0f;
        p.face = worried (0.15f, wave (t) * 0.9f, 0.0f);
        x.jingle = 1.0f;
        return p;
    }

    // The burning loop's ground line in each cell: its foot pivot less the step's y offset.
    float korvaneGround (int k) { return 384.0f - pv::korvaneFrames[(size_t) juce::jmin (k, 10)].offsetY; }

    Pose tambourineBurning (int k, Extras& x)
    {
        // Leaping in panic; its body centre stays a set distance under the fire's anchor.
        auto p = tambourinePose();
        const float t = (float) k / 11.0f;
        const float anchor = pv::tambourineFireAnchorsContent[(size_t) k].y;
        const float centre = (anchor + 32.0f - korvaneGround (k)) * 0.93f;   // units, negative is up
        const bool grounded = pv::korvaneFrames[(size_t) k].grounded;
        p.squash = k == 1 ? -0.14f : 0.0f;
        p.crouch = k == 0 ? 8.0f : (k == 10 ? 10.0f : 0.0f);
        p.lift = tambourineCentreY * (1.0f - p.squash) + p.crouch - centre;
        if (grounded)
            p.lift = juce::jmin (p.lift, 2.0f);
        flailArms (p, 2.6f, 2.6f, 0.4f, t * 3.0f, 0.6f, -0.6f, t * 3.0f + 0.2f);
        const float kick = grounded ? 0.0f : 1.0f;
        p.footLeftLift = kick * (6.0f + 8.0f * wave (t * 2.0f));
        p.footRightLift = kick * (6.0f - 8.0f * wave (t * 2.0f));
        p.footLeftX = -24.0f - kick * 8.0f;
        p.footRightX = 24.0f + kick * 8.0f;
        p.face = screaming (0.9f + 0.1f * wave (t * 2.0f), -0.5f);
        ablaze (p, t, 0.5f, 0.7f, 3.0f, 0.6f, 4);
        x.jingle = 1.0f;
        return p;
    }

    Pose tambourineBackflip (int k, Extras& x)
    {
        // Crouch, launch, a full turn backwards in the air, land, and take a bow.
        auto p = tambourinePose();
        const float lifts[] { 0.0f, 0.0f, 80.0f, 118.0f, 122.0f, 86.0f, 0.0f, 0.0f, 0.0f };
        const float spins[] { 0.0f, 0.0f, -1.1f, -2.4f, -3.7f, -5.0f, 0.0f, 0.0f, 0.0f };
        const float squashes[] { 0.14f, -0.12f, -0.04f, 0.0f, 0.0f, -0.03f, 0.16f, 0.05f, 0.0f };
        const float crouches[] { 22.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 24.0f, 8.0f, 0.0f };
        p.lift = lifts[k];
        p.spin = spins[k];
        p.squash = squashes[k] * 0.5f;
        p.crouch = crouches[k];
        const bool air = k >= 2 && k <= 5;
        p.armLeft = k == 0 ? 0.2f : (air ? 1.7f : (k == 8 ? 2.7f : 1.4f));
        p.armRight = p.armLeft;
        p.bendLeft = air ? 1.3f : 0.3f;
        p.bendRight = p.bendLeft;
        p.footLeftX = air ? -12.0f : -26.0f;
        p.footRightX = air ? 12.0f : 26.0f;
        p.footLeftLift = air ? 14.0f : 0.0f;
        p.footRightLift = air ? 14.0f : 0.0f;
        p.face.smile = 1.0f;
        p.face.teeth = ! air;
        p.face.mouthOpen = air ? 0.45f : 0.0f;
        p.face.eyeOpen = (k == 0 || k == 6) ? 0.0f : 1.1f;
        p.face.brows = k == 0 ? 0.6f : 0.0f;
        x.jingle = air || k == 8 ? 1.0f : 0.3f;
        return p;
    }

    //==============================================================================
    // Cymbal.

    Pose cymbalIdle (int k, Extras& x)
    {
        // Swaying gently while its shimmer goes round.
        auto p = cymbalPose();
        const float t = (float) k / 3.0f;
        p.lean = 0.045f * wave (t);
        p.armLeft = 0.4f + 0.25f * wave (t);
        p.armRight = 0.4f - 0.25f * wave (t);
        p.bendLeft = 0.15f - 0.3f * wave (t + 0.25f);
        p.bendRight = 0.15f + 0.3f * wave (t + 0.25f);
        p.footLeftLift = k == 1 ? 5.0f : 0.0f;
        p.footRightLift = k == 2 ? 5.0f : 0.0f;
        p.face.smile = 0.75f;
        p.face.lookX = 0.5f * wave (t);
        x.discSpin = t * twoPi / 2.0f;
        x.discTilt = 0.04f * wave (t + 0.25f);
        return p;
    }

    Pose cymbalNervous (int k, Extras& x)
    {
        // Vibrating like a struck cymbal, sweating.
        auto p = cymbalPose();
        const float t = (float) k / 6.0f;
        fret (p, k, 2.5f, { -14.0f + 3.0f * wave (t), -150.0f }, { 14.0f + 3.0f * wave (t), -150.0f }, 22.0f, 0.7f, t, 6);
        p.face = worried (0.15f, wave (t) * 0.9f, 0.0f);
        x.discTilt = (k % 2 == 0 ? -0.07f : 0.07f);
        x.discSpin = t * twoPi;
        return p;
    }

    Pose cymbalPanic (int k, Extras& x)
    {
        // Rocking wildly; its rim stays on the two fires' anchors and its feet on the ground.
        auto p = cymbalPose();
        const float t = (float) k / 12.0f;
        const auto l = pv::cymbalLeftFireAnchorsContent[(size_t) k];
        const auto r = pv::cymbalRightFireAnchorsContent[(size_t) k];
        const juce::Point<float> left ((l.x - 320.0f) * 0.68f, (l.y - 595.0f) * 0.68f);
        const juce::Point<float> right ((r.x - 320.0f) * 0.68f, (r.y - 595.0f) * 0.68f);
        const auto mid = (left + right) * 0.5f;
        x.discTilt = std::atan2 (right.y - left.y, right.x - left.x);
        x.discWiden = left.getDistanceFrom (right) * 0.5f / cymbalRadius;
        x.discSquash = 0.92f;
        x.discSpin = t * twoPi;
        standPartOn (p, { 0.0f, cymbalCentreY }, mid);
        // Where the anchors sit above the disc's standing height the legs stretch to hold it
        // there instead of the whole figure leaving the ground (it stands upright, so the
        // lift is straight up the legs).
        x.discRaise = juce::jmax (0.0f, p.lift);
        p.lift = 0.0f;
        flailArms (p, 2.5f, 2.5f, 0.4f, t * 3.0f, 0.5f, -0.5f, t * 3.0f);
        hop (p, 12.0f, t * 3.0f);
        p.footLeftX = -30.0f - mid.x;
        p.footRightX = 30.0f - mid.x;
        p.face = screaming (0.9f, -0.4f);
        ablaze (p, t, 0.5f, 0.7f, 3.0f, 0.6f, 8);
        return p;
    }

    // Bow drawings: 0 upright, 1 to 5 bowing ever deeper, 6 rising with a flourish.
    void cymbalBow (juce::Graphics& g, int d)
    {
        auto p = cymbalPose();
        Extras x;
        p.face.smile = 0.8f;
        p.armLeft = p.armRight = 0.3f;
        p.bendLeft = p.bendRight = 0.1f;
        if (d >= 1 && d <= 5)
        {
            // One hand to its middle, the other swept out, sinking and tipping the disc forward.
            const float depth = (float) d / 5.0f;
            x.discSquash = 1.0f - 0.42f * depth;
            p.crouch = 34.0f * depth;
            p.reachLeft = p.reachRight = true;
            p.handRight = { 10.0f, -160.0f + 20.0f * depth };
            p.handLeft = { -92.0f - 8.0f * depth, -150.0f + 40.0f * depth };
            p.face.eyeOpen = depth > 0.5f ? 0.0f : 1.0f - depth;
            p.face.lookY = 0.8f;
            x.discTilt = 0.04f * depth;
        }
        else if (d == 6)
        {
            p.armLeft = 2.9f;
            p.bendLeft = 0.3f;
            p.reachRight = true;
            p.handRight = { 12.0f, -162.0f };
            p.lift = 0.0f;
            p.face.smile = 1.0f;
            p.face.teeth = true;
            p.face.eyeOpen = 0.0f;
            x.discSpin = 1.2f;
        }
        drawCymbal (g, p, x);
    }

    //==============================================================================
    template <typename PoseForCell, typename DrawFigure>
    CellDrawing posed (PoseForCell poseFor, DrawFigure draw)
    {
        return [poseFor, draw] (juce::Graphics& g, int k)
        {
            Extras x;
            const auto p = poseFor (k, x);
            draw (g, p, x);
        };
    }

    template <typename PoseForCell, typename DrawFigure>
    CellDrawing posedPlain (PoseForCell poseFor, DrawFigure draw)
    {
        return [poseFor, draw] (juce::Graphics& g, int k) { draw (g, poseFor (k), Extras {}); };
    }
} // namespace

juce::Image drawCharacterAtlas (const juce::String& name, int width, int height)
{
    using F = void (*) (juce::Graphics&, const Pose&, const Extras&);
    const F drum = drawBassDrum, guitar = drawBassGuitar, tambourine = drawTambourine, cymbal = drawCymbal;

    struct CharacterAtlas
    {
        const char* fileName;
        AtlasLayout layout;
        int cells;
        CellDrawing draw;
        std::function<float (int)> pivotYForCell;
    };

    const CharacterAtlas atlases[] {
        { "bass_drum_idle_atlas.png", { 2, 2, 535, 445, 253.5f, 427.5f, 0.5f }, 4, posedPlain (drumIdle, drum), {} },
        { "bass_drum_nervous_atlas.png", { 3, 3, 627, 540, 313.5f, 515.0f, 0.6f }, 9, posedPlain (drumNervous, drum), {} },
        { "bass_drum_panic_atlas.png", { 5, 2, 627, 627, 313.5f, 577.5f, 0.624f }, 10, posed (drumPanic, drum), {} },
        { "bass_drum_nail_blow_atlas.png", { 4, 2, 517, 414, 239.5f, 409.5f, 0.5f }, 7, drumNailBlow, {} },

        { "bass_guitar_idle_atlas.png", { 2, 2, 510, 605, 197.0f, 584.5f, 0.65f }, 4, posedPlain (guitarIdle, guitar), {} },
        { "bass_guitar_nervous_atlas.png", { 2, 2, 510, 605, 204.0f, 584.5f, 0.65f }, 4, posedPlain (guitarNervous, guitar), {} },
        { "bass_guitar_panic_atlas.png", { 4, 2, 627, 627, 297.25f, 592.5f, 0.65f }, 8, posedPlain (guitarPanic, guitar), {} },
        { "bass_guitar_slap_solo_atlas.png", { 4, 3, 574, 583, 242.0f, 573.5f, 0.65f }, 12, guitarSlapSolo, {} },

        { "tambourine_happy_atlas.png", { 2, 2, 415, 490, 188.625f, 444.0f, 0.46f }, 4, posed (tambourineHappy, tambourine), {} },
        { "tambourine_nervous_atlas.png", { 7, 1, 470, 490, 203.625f, 444.0f, 0.46f }, 7, posed (tambourineNervous, tambourine), {} },
        { "korvane_atlas.png", { 4, 3, 340, 412, 160.0f, 384.0f, 0.93f }, 11, posed (tambourineBurning, tambourine), korvaneGround },
        { "tambourine_backflip_atlas.png", { 3, 3, 483, 558, 250.5f, 540.5f, 0.66f }, 9, posed (tambourineBackflip, tambourine), {} },

        { "cymbal_idle_atlas.png", { 3, 1, 505, 535, 224.0f, 518.0f, 0.585f }, 3, posed (cymbalIdle, cymbal), {} },
        { "cymbal_nervous_atlas.png", { 3, 2, 505, 535, 224.0f, 518.0f, 0.585f }, 6, posed (cymbalNervous, cymbal), {} },
        { "cymbal_panic_atlas.png", { 4, 3, 627, 627, 320.0f, 595.0f, 0.68f }, 12, posed (cymbalPanic, cymbal), {} },
        { "cymbal_bow_atlas.png", { 4, 2, 473, 569, 198.0f, 551.0f, 0.585f }, 7, cymbalBow, {} },
    };

    for (const auto& atlas : atlases)
        if (name == atlas.fileName)
            return drawAtlas (width, height, atlas.layout, atlas.cells, atlas.draw, atlas.pivotYForCell);
    return {};
}

} // namespace artgen::scene
