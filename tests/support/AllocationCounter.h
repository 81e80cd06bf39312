#pragma once

#include <cstddef>

namespace testsupport
{
// Counts heap allocations made through the global operator new/malloc family while a
// ScopedAllocationCount is alive on the current thread. The replacement operators live in
// AllocationCounter.cpp, which every binary that uses this header links.
class ScopedAllocationCount
{
public:
    ScopedAllocationCount();
    ~ScopedAllocationCount();

    std::size_t count() const;

    ScopedAllocationCount (const ScopedAllocationCount&) = delete;
    ScopedAllocationCount& operator= (const ScopedAllocationCount&) = delete;

private:
    std::size_t startCount;
    bool previouslyActive;
};

// Total allocations seen on this thread while counting was active.
std::size_t allocationsOnThisThread();
} // namespace testsupport
