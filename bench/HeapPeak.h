#pragma once

#include <cstddef>

// The heap a piece of work takes at its peak. A program that links HeapPeak.cpp has every
// allocation of the process counted (the C allocator's functions are replaced by ones that count
// and pass on to the C library's own), so that operator new, the framework's heap blocks and
// anything else that asks for memory all count alike.
namespace heappeak
{
// Starts a measurement: the bytes in use now become its base.
void start();

// The most bytes in use above the base since start(), as the allocator hands them out (each
// block counted with its usable size).
std::size_t peakSinceStart();
} // namespace heappeak
