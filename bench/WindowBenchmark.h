#pragma once

// The whole plug-in window as a host pays for it: its animation, its opening, a resize, and the
// memory it holds. Each part registers its benchmarks; the program's main runs them and prints
// one summary line per case. The editor opens in the harness's host window model, which
// paints the window's repaint requests as the Linux peer does.

#include <string>

namespace windowbench
{

void registerAnimationBenchmarks();
void registerOpenBenchmarks();
void registerMemoryBenchmark();

/** What the memory case measured, in MB: the resident set, and the heap in use. */
struct MemoryFigures
{
    bool measured = false;
    double firstEditor = 0.0, secondEditor = 0.0, heldAfterClose = 0.0;
    double firstEditorHeap = 0.0, secondEditorHeap = 0.0, heldAfterCloseHeap = 0.0;
};
const MemoryFigures& memoryFigures();

/** This program's own file, for the cases that need a fresh process. */
std::string programPath();

/** Runs this program with `arguments` and returns its standard output; empty when it failed. */
std::string runFreshProcess (const std::string& arguments);

/** The child processes' work: prints what they measured on standard output; returns the exit code. */
int openOnceInFreshProcess (const std::string& appearance);
int measureMemoryInFreshProcess();

} // namespace windowbench
