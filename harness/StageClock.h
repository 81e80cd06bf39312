#pragma once

// A stage on the desktop, so that it shows and animates, and its clock driven the way its own
// timer drives it but with injected scene times: the tests, the pictures and the benchmark
// never wait for the real timer (the message loop is never run, so its callbacks never come).

#include "harness/StageImages.h"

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
        scene->seedRandoms (seed);
        scene->setBounds (0, 0, width, height);
        scene->addToDesktop (0);
        show();
    }

    ~ShowingStage() { scene->removeFromDesktop(); }

    /** Makes the scene visible. Its first update reads the clock between `shownAt` and
        `shownBy`; injected times continue from `shownBy`. */
    void show()
    {
        shownAt = scene->sceneTime();
        scene->setVisible (true);
        shownBy = scene->sceneTime();
    }

    void hide() { scene->setVisible (false); }

    std::unique_ptr<panicplatformview::PlatformCharacterScene> scene;
    double shownAt = 0.0;
    double shownBy = 0.0;
};

/** Runs the clock from `from` until before `until`: an update at each time, then the next time
    is the one the timer would have been armed for. `afterUpdate` sees each time after its
    update. Returns the first time not run. */
inline double runClock (panicplatformview::PlatformCharacterScene& scene, double from, double until,
                        const std::function<void (double)>& afterUpdate = {})
{
    auto t = from;
    while (t < until)
    {
        scene.updateAnimationForElapsedMilliseconds (t);
        if (afterUpdate)
            afterUpdate (t);
        t += scene.nextAnimationIntervalMilliseconds (t);
    }
    return t;
}

} // namespace stagetest
