#pragma once

// The constant tables of the stage's sprite loops: which atlas cell each step of each loop
// shows, where the fires attach to the burning frames, which drawing a multi-step special
// shows at each step, and the two rectangles that bound the fire under the stage.
//
// Every atlas is a grid of equal cells with a 2-pixel margin around it and a 4-pixel gap
// between cells, so cell k of a C-column grid of w x h cells is
// (2 + (k mod C)(w + 4), 2 + (k div C)(h + 4), w, h). The tables below are generated from
// that rule, their cell size, their column count and their cell-by-step lists; the artwork
// generator draws into exactly these cells.

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cstddef>

namespace panicplatformview
{

struct AnimationFrame
{
    juce::Rectangle<int> source;
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    float anchorX = 0.0f;
    float anchorY = 0.0f;
    bool grounded = false;
};

struct AnimationClip
{
    const AnimationFrame* frames = nullptr;
    size_t stepCount = 0;
    double stepsPerSecond = 12.0;
    float pivotX = 0.0f;
    float pivotY = 0.0f;
    float auxX = 0.0f;
    float auxY = 0.0f;
};

/** Cell k of a grid of `columns` columns of w x h cells (2-pixel margin, 4-pixel gap). */
inline juce::Rectangle<int> atlasCell (int k, int columns, int w, int h) noexcept
{
    return { 2 + (k % columns) * (w + 4), 2 + (k / columns) * (h + 4), w, h };
}

/** Pixel size of a grid of columns x rows cells of w x h pixels. */
inline juce::Point<int> atlasSize (int columns, int rows, int w, int h) noexcept
{
    return { columns * (w + 4), rows * (h + 4) };
}

namespace detail
{
    // Frames of a loop whose steps show the given cells; `groundedSteps` is a bit mask over
    // the steps (bit s set: step s is grounded).
    template <size_t N>
    std::array<AnimationFrame, N> gridFrames (int w, int h, int columns,
                                              const std::array<int, N>& cellForStep,
                                              unsigned long groundedSteps)
    {
        std::array<AnimationFrame, N> frames {};
        for (size_t s = 0; s < N; ++s)
        {
            frames[s].source = atlasCell (cellForStep[s], columns, w, h);
            frames[s].grounded = ((groundedSteps >> s) & 1ul) != 0;
        }
        return frames;
    }

    template <size_t N>
    std::array<int, N> cellsInOrder()
    {
        std::array<int, N> cells {};
        for (size_t s = 0; s < N; ++s)
            cells[s] = (int) s;
        return cells;
    }

    template <size_t N>
    std::array<juce::Rectangle<int>, N> drawingRects (int w, int h, int columns)
    {
        std::array<juce::Rectangle<int>, N> rects {};
        for (size_t d = 0; d < N; ++d)
            rects[d] = atlasCell ((int) d, columns, w, h);
        return rects;
    }

    template <size_t N>
    std::array<int, N> cellsFromDrawingMap (const std::array<size_t, N>& map)
    {
        std::array<int, N> cells {};
        for (size_t s = 0; s < N; ++s)
            cells[s] = (int) map[s];
        return cells;
    }

    constexpr unsigned long allSteps = ~0ul;
    constexpr unsigned long noSteps = 0ul;

    inline std::array<AnimationFrame, 11> makeKorvaneFrames()
    {
        // Per step: y offset of the cell in the loop canvas and the fire anchor's y.
        constexpr std::array<float, 11> offsetY { 9, 3, 0, 0, 0, 0, 0, 0, 0, 0, 26 };
        constexpr std::array<float, 11> anchorY { 590, 578, 546, 509, 469, 441, 430, 446, 490, 535, 574 };
        std::array<AnimationFrame, 11> frames {};
        for (size_t s = 0; s < 11; ++s)
        {
            frames[s].source = atlasCell ((int) s, 4, 340, 412);
            frames[s].offsetX = 0.0f;
            frames[s].offsetY = offsetY[s];
            frames[s].anchorX = 360.0f;
            frames[s].anchorY = anchorY[s];
            frames[s].grounded = anchorY[s] >= 574.0f;
        }
        return frames;
    }
} // namespace detail

//==============================================================================
// Step-to-drawing maps of the specials whose steps repeat pictures, and of the cymbal's idle.

inline constexpr std::array<size_t, 14> bassDrumNailBlowDrawingForStep { 0, 6, 1, 1, 2, 3, 4, 3, 4, 3, 4, 2, 5, 6 };
inline constexpr std::array<size_t, 13> cymbalBowDrawingForStep { 0, 1, 2, 3, 4, 5, 5, 4, 3, 2, 6, 1, 0 };
inline constexpr std::array<size_t, 23> bassGuitarSlapSoloDrawingForStep { 0, 1, 2, 3, 4, 5, 4, 3, 9, 10, 11, 10, 9, 5, 4, 3, 4, 5, 4, 3, 6, 7, 8 };
inline constexpr std::array<size_t, 7> cymbalIdleDrawingForStep { 0, 1, 2, 0, 1, 2, 1 };

inline const std::array<juce::Rectangle<int>, 7> bassDrumNailBlowDrawingRects = detail::drawingRects<7> (517, 414, 4);
inline const std::array<juce::Rectangle<int>, 7> cymbalBowDrawingRects = detail::drawingRects<7> (473, 569, 4);
inline const std::array<juce::Rectangle<int>, 12> bassGuitarSlapSoloDrawingRects = detail::drawingRects<12> (574, 583, 4);

//==============================================================================
// Frame tables.

inline const std::array<AnimationFrame, 11> korvaneFrames = detail::makeKorvaneFrames();

inline const std::array<AnimationFrame, 10> bassDrumPanicFrames =
    detail::gridFrames<10> (627, 627, 5, detail::cellsInOrder<10>(), detail::noSteps);
inline const std::array<AnimationFrame, 8> bassGuitarPanicFrames =
    detail::gridFrames<8> (627, 627, 4, detail::cellsInOrder<8>(), detail::noSteps);
inline const std::array<AnimationFrame, 12> cymbalPanicFrames =
    detail::gridFrames<12> (627, 627, 4, detail::cellsInOrder<12>(), detail::noSteps);

inline const std::array<AnimationFrame, 8> tambourineNervousFrames =
    detail::gridFrames<8> (470, 490, 7, { 0, 1, 2, 3, 4, 5, 2, 6 }, detail::allSteps);
inline const std::array<AnimationFrame, 9> bassDrumNervousFrames =
    detail::gridFrames<9> (627, 540, 3, detail::cellsInOrder<9>(), detail::allSteps);
inline const std::array<AnimationFrame, 4> bassGuitarNervousFrames =
    detail::gridFrames<4> (510, 605, 2, detail::cellsInOrder<4>(), detail::allSteps);
inline const std::array<AnimationFrame, 6> cymbalNervousFrames =
    detail::gridFrames<6> (505, 535, 3, detail::cellsInOrder<6>(), detail::allSteps);

inline const std::array<AnimationFrame, 5> tambourineHappyFrames =
    detail::gridFrames<5> (415, 490, 2, { 0, 1, 2, 3, 1 }, detail::allSteps);
inline const std::array<AnimationFrame, 6> bassDrumIdleFrames =
    detail::gridFrames<6> (535, 445, 2, { 0, 1, 2, 3, 2, 1 }, detail::allSteps);
inline const std::array<AnimationFrame, 5> bassGuitarIdleFrames =
    detail::gridFrames<5> (510, 605, 2, { 0, 1, 2, 3, 1 }, detail::allSteps);
inline const std::array<AnimationFrame, 7> cymbalIdleFrames =
    detail::gridFrames<7> (505, 535, 3, detail::cellsFromDrawingMap<7> (cymbalIdleDrawingForStep), detail::allSteps);

inline const std::array<AnimationFrame, 9> tambourineBackflipFrames =
    detail::gridFrames<9> (483, 558, 3, detail::cellsInOrder<9>(), (1ul << 0) | (1ul << 1) | (1ul << 6) | (1ul << 7) | (1ul << 8));
inline const std::array<AnimationFrame, 14> bassDrumNailBlowFrames =
    detail::gridFrames<14> (517, 414, 4, detail::cellsFromDrawingMap<14> (bassDrumNailBlowDrawingForStep), detail::allSteps);
inline const std::array<AnimationFrame, 23> bassGuitarSlapSoloFrames =
    detail::gridFrames<23> (574, 583, 4, detail::cellsFromDrawingMap<23> (bassGuitarSlapSoloDrawingForStep), detail::allSteps);
inline const std::array<AnimationFrame, 13> cymbalBowFrames =
    detail::gridFrames<13> (473, 569, 4, detail::cellsFromDrawingMap<13> (cymbalBowDrawingForStep), detail::allSteps);

inline const std::array<AnimationFrame, 8> mainBodyFireFrames =
    detail::gridFrames<8> (627, 627, 4, detail::cellsInOrder<8>(), detail::noSteps);
inline const std::array<AnimationFrame, 5> smallAttachmentFireFrames =
    detail::gridFrames<5> (314, 314, 3, detail::cellsInOrder<5>(), detail::noSteps);
inline const std::array<AnimationFrame, 8> bottomSimmerFireFrames =
    detail::gridFrames<8> (756, 112, 4, detail::cellsInOrder<8>(), detail::noSteps);
inline const std::array<AnimationFrame, 8> bottomMediumFireFrames =
    detail::gridFrames<8> (756, 188, 4, detail::cellsInOrder<8>(), detail::noSteps);
inline const std::array<AnimationFrame, 8> bottomWideFireFrames =
    detail::gridFrames<8> (756, 400, 4, detail::cellsInOrder<8>(), detail::noSteps);

//==============================================================================
// Clips of the calm and special loops.

inline const AnimationClip tambourineHappyClip { tambourineHappyFrames.data(), tambourineHappyFrames.size(), 12.0, 188.625f, 444.0f, 125.0f, 85.0f };
inline const AnimationClip tambourineBackflipClip { tambourineBackflipFrames.data(), tambourineBackflipFrames.size(), 12.0, 250.5f, 540.5f, 63.0f, 24.0f };
inline const AnimationClip bassDrumIdleClip { bassDrumIdleFrames.data(), bassDrumIdleFrames.size(), 12.0, 253.5f, 427.5f, 60.0f, 100.0f };
inline const AnimationClip bassGuitarIdleClip { bassGuitarIdleFrames.data(), bassGuitarIdleFrames.size(), 12.0, 197.0f, 584.5f, 95.0f, 10.0f };
inline const AnimationClip cymbalIdleClip { cymbalIdleFrames.data(), cymbalIdleFrames.size(), 12.0, 224.0f, 518.0f, 90.0f, 50.0f };
inline const AnimationClip bassDrumNailBlowClip { bassDrumNailBlowFrames.data(), bassDrumNailBlowFrames.size(), 12.0, 239.5f, 409.5f, 74.0f, 118.0f };
inline const AnimationClip bassGuitarSlapSoloClip { bassGuitarSlapSoloFrames.data(), bassGuitarSlapSoloFrames.size(), 12.0, 242.0f, 573.5f, 50.0f, 21.0f };
inline const AnimationClip cymbalBowClip { cymbalBowFrames.data(), cymbalBowFrames.size(), 12.0, 198.0f, 551.0f, 141.0f, 42.0f };

// Per character (0 bass drum, 1 bass guitar, 2 tambourine); the cymbal's clip is taken for
// any index above 2 by the lookups that read these.
inline const std::array<const AnimationClip*, 3> idleClips { &bassDrumIdleClip, &bassGuitarIdleClip, &tambourineHappyClip };
inline const std::array<const AnimationClip*, 3> exceptionClips { &bassDrumNailBlowClip, &bassGuitarSlapSoloClip, &tambourineBackflipClip };

//==============================================================================
// Fire anchors, one per step of the burning loop named, in pixels of that step's cell.

inline constexpr std::array<juce::Point<float>, 11> tambourineFireAnchorsContent {{
    { 160.0f, 230.0f }, { 160.0f, 218.0f }, { 160.0f, 186.0f }, { 160.0f, 149.0f }, { 160.0f, 109.0f }, { 160.0f, 81.0f },
    { 160.0f, 70.0f }, { 160.0f, 86.0f }, { 160.0f, 130.0f }, { 160.0f, 175.0f }, { 160.0f, 214.0f } }};

inline constexpr std::array<juce::Point<float>, 10> bassDrumFireAnchorsContent {{
    { 335.0f, 280.0f }, { 317.0f, 279.0f }, { 288.5f, 261.5f }, { 289.0f, 261.5f }, { 290.0f, 257.0f },
    { 289.5f, 262.5f }, { 334.5f, 280.5f }, { 335.5f, 281.5f }, { 335.5f, 281.0f }, { 336.5f, 280.0f } }};

inline constexpr std::array<juce::Point<float>, 8> bassGuitarHeadstockAnchorsContent {{
    { 476.4f, 115.96f }, { 493.49f, 127.71f }, { 510.18f, 137.56f }, { 507.38f, 175.22f },
    { 513.94f, 185.23f }, { 521.9f, 167.24f }, { 524.53f, 152.04f }, { 503.185f, 127.065f } }};

inline constexpr std::array<juce::Point<float>, 12> cymbalLeftFireAnchorsContent {{
    { 255.144f, 195.084f }, { 255.144f, 210.484f }, { 264.296f, 240.492f }, { 229.052f, 249.292f },
    { 208.9f, 299.452f }, { 224.388f, 357.004f }, { 248.94f, 352.692f }, { 272.964f, 343.32f },
    { 255.804f, 336.236f }, { 249.864f, 299.892f }, { 243.66f, 300.156f }, { 251.316f, 259.324f } }};

inline constexpr std::array<juce::Point<float>, 12> cymbalRightFireAnchorsContent {{
    { 412.092f, 350.448f }, { 421.244f, 360.348f }, { 440.956f, 350.976f }, { 433.432f, 333.112f },
    { 447.556f, 313.796f }, { 426.172f, 225.62f }, { 364.88f, 151.172f }, { 409.056f, 184.964f },
    { 433.696f, 237.764f }, { 451.076f, 260.204f }, { 460.932f, 284.756f }, { 465.112f, 338.612f } }};

//==============================================================================
// Stage rectangles in the 1448 x 1086 design space.

/** The stage window: the bottom fire is bounded by it and clipped to it while painting. */
inline const juce::Rectangle<float> bottomFireClipScene { 16.0f, 16.0f, 1416.0f, 754.0f };

/** The strip of the design canvas below the stage window. */
inline const juce::Rectangle<int> bottomFireForegroundRestoreScene { 0, 770, 1448, 316 };

} // namespace panicplatformview
