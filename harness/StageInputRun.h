#pragma once

// A run of the stage's clock with the inputs moving the way a user moves the dials: the
// saturation climbing through every change of state, the tilt sweeping from end to end, the
// mix closing and opening the smoke cover, a special, and the scene hidden and shown again.
// After every update and every input the picture is repainted only where the scene asked for
// it and compared with a full paint.

#include "harness/StageClock.h"
#include "harness/StageRepaintReplay.h"

#include <functional>
#include <string>
#include <vector>

namespace stagetest
{

/** One moment of the run, after its repaint. */
struct InputRunStep
{
    std::string what;
    double t = 0.0;
    PictureDifference difference;
    const StageRepaintReplay* replay = nullptr;
};

/** The stage for the run: tilt 0, saturation 1, mix 100. */
inline ShowingStage makeInputRunStage (int width, int height, juce::int64 seed = 11)
{
    return ShowingStage (0.0, 1.0, 100.0, seed, width, height);
}

/** Plays the run on a stage made by makeInputRunStage; `onStep` sees every moment. */
inline void playInputRun (ShowingStage& stage, const std::function<void (const InputRunStep&)>& onStep)
{
    auto& scene = *stage.scene;

    StageRepaintReplay replay (scene);
    const auto report = [&] (std::string what, double t, bool repaintEverything)
    {
        // Nothing of a hidden scene is painted until it shows again.
        if (! repaintEverything && ! scene.isShowing())
            return;

        if (repaintEverything)
            replay.repaintAll();
        else
            replay.repaintPending();
        onStep ({ std::move (what), t, replay.compare(), &replay });
    };

    struct Event
    {
        double at;
        std::string what;
        std::function<void()> apply;
        bool repaintsEverything = false;
    };

    auto t = stage.shownBy;
    const auto start = stage.shownBy;

    std::vector<Event> events;
    auto at = 250.0;
    const auto add = [&] (std::string what, std::function<void()> apply, double after = 250.0, bool everything = false)
    {
        events.push_back ({ at, std::move (what), std::move (apply), everything });
        at += after;
    };

    for (int k = 3; k <= 20; ++k)
    {
        const auto s = 0.5 * k;
        add ("saturation " + juce::String (s, 1).toStdString(), [&scene, s] { scene.setDisplayedSaturation (s); });
    }
    add ("saturation 5", [&scene] { scene.setDisplayedSaturation (5.0); });
    for (int k = -3; k <= 3; ++k)
    {
        const auto tilt = 1.5 * k;
        add ("tilt " + juce::String (tilt, 1).toStdString(), [&scene, tilt] { scene.setTilt (tilt); });
    }
    for (const auto mix : { 100.0, 50.0, 0.0, 100.0 })
        add ("mix " + juce::String (mix, 0).toStdString(), [&scene, mix] { scene.setMixPercent (mix); }, 500.0);

    add ("saturation 3, tilt 0", [&scene] { scene.setDisplayedSaturation (3.0); scene.setTilt (0.0); }, 0.0);
    add ("a special is due", [&scene] { scene.scheduleNextSpecial (0.0); }, 2500.0);
    add ("hidden", [&stage] { stage.hide(); }, 0.0, true);
    add ("saturation 6 while hidden", [&scene] { scene.setDisplayedSaturation (6.0); }, 0.0);
    add ("shown again",
         [&stage, &scene, &t]
         {
             // Shown where the injected time stands; the clock carries on from there.
             scene.setSceneTime (t);
             stage.show();
             t = stage.shownBy;
         },
         1000.0, true);

    report ("shown", t, true);

    const auto reportUpdate = [&] (double updatedAt) { report ("update", updatedAt, false); };

    for (const auto& event : events)
    {
        t = runClock (scene, t, start + event.at, reportUpdate);
        event.apply();
        report (event.what, t, event.repaintsEverything);
    }

    runClock (scene, t, start + at, reportUpdate);
}

} // namespace stagetest
