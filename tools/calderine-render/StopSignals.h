#pragma once

namespace calderinerender
{
// The signals that stop the tool: INT, TERM, HUP and QUIT. A run they stop removes the named
// temporary file it registered, if any, and then dies by the same signal (its default action
// restored and the signal raised again), so that the shell sees the interrupt. A signal the tool
// was started with ignored stays ignored (a job run with nohup, or in the background).
void installStopSignalHandlers();

// The named temporary file that a stop removes: `name` in the folder open at `folder`, until
// forgetOnStop(). The name is copied; at most one is registered at a time.
void removeOnStop (int folder, const char* name);
void forgetOnStop();

// While one of these lives, a stop signal is held: it is noted and acted on when the last one
// ends, so that what is done meanwhile (an existing file overwritten with the result) is never
// left half-done by an interrupt.
class HeldStopSignals
{
public:
    HeldStopSignals();
    ~HeldStopSignals();

    HeldStopSignals (const HeldStopSignals&) = delete;
    HeldStopSignals& operator= (const HeldStopSignals&) = delete;
};
} // namespace calderinerender
