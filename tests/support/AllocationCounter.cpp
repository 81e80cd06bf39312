/*
 * Counts heap allocations per thread by replacing the global new and delete: every plain, nothrow
 * and aligned form of new goes through a counting helper that bumps a thread-local counter while a
 * flag is on, then allocates with malloc or aligned_alloc, and every delete hands the memory to
 * free. ScopedAllocationCount turns the flag on, remembering the counter and the earlier flag, so
 * scopes nest and each one reports only what happened since it began.
 */
#include "tests/support/AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace
{
// Thread-local, so allocations on other threads never enter the count.
thread_local bool countingActive = false;
thread_local std::size_t allocationCount = 0;

void* countedAllocate (std::size_t size)
{
    // The count goes up before allocating, so a failed request is counted too.
    if (countingActive)
        ++allocationCount;

    // A zero-byte new must still return a unique non-null pointer, so at least one byte is
    // requested.
    if (size == 0)
        size = 1;

    if (void* p = std::malloc (size))
        return p;

    throw std::bad_alloc();
}

void* countedAlignedAllocate (std::size_t size, std::align_val_t alignment)
{
    if (countingActive)
        ++allocationCount;

    auto align = static_cast<std::size_t> (alignment);
    // aligned_alloc wants a size that is a multiple of the alignment, so size is rounded up: 10
    // bytes at alignment 64 becomes 64, and 0 becomes 64 too.
    auto rounded = ((size == 0 ? 1 : size) + align - 1) / align * align;

    if (void* p = std::aligned_alloc (align, rounded))
        return p;

    throw std::bad_alloc();
}
} // namespace

void* operator new (std::size_t size) { return countedAllocate (size); }
void* operator new[] (std::size_t size) { return countedAllocate (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    // The nothrow forms turn the bad_alloc from the helper into a null result.
    try { return countedAllocate (size); } catch (...) { return nullptr; }
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    try { return countedAllocate (size); } catch (...) { return nullptr; }
}
void* operator new (std::size_t size, std::align_val_t a) { return countedAlignedAllocate (size, a); }
void* operator new[] (std::size_t size, std::align_val_t a) { return countedAlignedAllocate (size, a); }

void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }
// Memory from aligned_alloc is also released with free.
void operator delete (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }

namespace testsupport
{
// Remembering the earlier flag lets the destructor restore it, so an inner scope ending never
// switches counting off for an outer one.
ScopedAllocationCount::ScopedAllocationCount()
    : startCount (allocationCount), previouslyActive (countingActive)
{
    countingActive = true;
}

ScopedAllocationCount::~ScopedAllocationCount() { countingActive = previouslyActive; }

// The difference includes allocations made inside any nested scope.
std::size_t ScopedAllocationCount::count() const { return allocationCount - startCount; }

std::size_t allocationsOnThisThread() { return allocationCount; }
} // namespace testsupport
