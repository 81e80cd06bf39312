#pragma once

// A stage on the desktop, so that it shows and animates, and its clock driven the way its own
// timer drives it but with injected scene times: the tests, the pictures and the benchmark
// never wait for the real timer (the message loop is never run, so its callbacks never come).

#include "harness/StageImages.h"
#include "tests/support/SceneTestAccess.h"

#include <cmath>
#include <functional>
#include <memory>

namespace stagetest
{

/** One step of the stage's clock: 12 a second. */
inline constexpr double stageStepMilliseconds = 1000.0 / 12.0;

/** A scene built from the catalogue, seeded, sized and put on the desktop, then shown and
    hidden the way the editor does it, by its visibility; taken off the desktop when this goes. */
struct ShowingStage
{
    ShowingStage (double tilt, double displayedSaturation, double mixPercent, juce::int64 seed, int width = 900,
                  int height = 675)
        : scene (makeScene (tilt, displayedSaturation, mixPercent))
    {
        panicplatformview::SceneTestAccess::seedRandoms (*scene, seed);
        scene->setBounds (0, 0, width, height);
        scene->addToDesktop (0);
        show();
    }

    ~ShowingStage() { scene->removeFromDesktop(); }

    /** Makes the scene visible. Its first update reads the clock between `shownAt` and
        `shownBy`; injected times continue from `shownBy`. */
    void show()
    {
        using Access = panicplatformview::SceneTestAccess;
        shownAt = Access::sceneTime (*scene);
        scene->setVisible (true);
        shownBy = Access::sceneTime (*scene);
    }

    void hide() { scene->setVisible (false); }

    std::unique_ptr<panicplatformview::PlatformCharacterScene> scene;
    double shownAt = 0.0;
    double shownBy = 0.0;
};

/** Whether `armed` is the interval the scene's timer gets when the clock is read at some scene
    time from `from` to `to`, the window within which a show or a timer callback read it. For a
    stage whose running clocks all step on the global grid (idle clocks from 0, no special
    playing, no smoke event due within the window): the interval only falls within a step, from
    84 ms to 1, and starts again at 84 ms at each step boundary. */
inline bool armedForATimeBetween (const panicplatformview::PlatformCharacterScene& scene, int armed, double from, double to)
{
    using Access = panicplatformview::SceneTestAccess;

    const auto stepAt = [] (double t) { return std::floor (t * 12.0 / 1000.0); };
    const auto boundariesCrossed = stepAt (to) - stepAt (from);
    const auto atFrom = Access::interval (scene, from);
    const auto atTo = Access::interval (scene, to);

    if (boundariesCrossed == 0.0)
        return armed >= atTo && armed <= atFrom;
    if (boundariesCrossed == 1.0)
        return (armed >= 1 && armed <= atFrom) || (armed >= atTo && armed <= 84);
    return armed >= 1 && armed <= 84;
}

/** Runs the clock from `from` until before `until`: an update at each time, then the next time
    is the one the timer would have been armed for. `afterUpdate` sees each time after its
    update. Returns the first time not run. */
inline double runClock (panicplatformview::PlatformCharacterScene& scene, double from, double until,
                        const std::function<void (double)>& afterUpdate = {})
{
    using Access = panicplatformview::SceneTestAccess;

    auto t = from;
    while (t < until)
    {
        Access::update (scene, t);
        if (afterUpdate)
            afterUpdate (t);
        t += Access::interval (scene, t);
    }
    return t;
}

} // namespace stagetest
