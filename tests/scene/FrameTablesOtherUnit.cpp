// A second unit that includes the tables, so a test can see that both units share one copy.
#include "scene/FrameTables.h"

const panicplatformview::AnimationFrame* korvaneFramesSeenFromAnotherUnit()
{
    return panicplatformview::korvaneFrames.data();
}
