/*
 * Counts every heap byte of the process by replacing the C allocator's entry points with versions
 * that pass on to the C library's own functions and add or subtract each block's usable size in a
 * shared atomic counter. A second atomic keeps the highest count reached. start() records the
 * current count as the base and resets the peak to it, and peakSinceStart() reports how far the
 * peak rose above that base.
 */
#include "bench/HeapPeak.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <malloc.h>

// The C library's own allocator, under the names it exports beside the public ones.
extern "C"
{
void* __libc_malloc (std::size_t size);
void* __libc_calloc (std::size_t count, std::size_t size);
void* __libc_realloc (void* block, std::size_t size);
void* __libc_memalign (std::size_t alignment, std::size_t size);
void __libc_free (void* block);
}

namespace
{
// Signed: blocks allocated before a measurement started may be freed during it.
std::atomic<std::int64_t> inUse { 0 };
std::atomic<std::int64_t> peak { 0 };
std::int64_t base = 0; // inUse when the measurement started

void added (void* block)
{
    if (block == nullptr)
        return;

    const auto size = (std::int64_t) malloc_usable_size (block);
    const auto now = inUse.fetch_add (size, std::memory_order_relaxed) + size;
    auto highest = peak.load (std::memory_order_relaxed);

    // On failure compare_exchange_weak reloads highest, so the loop ends once the stored peak is
    // at least now, whichever thread raised it.
    while (now > highest && ! peak.compare_exchange_weak (highest, now, std::memory_order_relaxed))
    {
    }
}

void removed (void* block)
{
    if (block != nullptr)
        inUse.fetch_sub ((std::int64_t) malloc_usable_size (block), std::memory_order_relaxed);
}
} // namespace

extern "C"
{
void* malloc (std::size_t size)
{
    auto* block = __libc_malloc (size);
    added (block);
    return block;
}

void* calloc (std::size_t count, std::size_t size)
{
    auto* block = __libc_calloc (count, size);
    added (block);
    return block;
}

void* realloc (void* block, std::size_t size)
{
    // Read before the call, because realloc may free the old block.
    const auto before = block != nullptr ? (std::int64_t) malloc_usable_size (block) : 0;
    auto* moved = __libc_realloc (block, size);

    // When realloc fails with a nonzero size the old block stays allocated, so the counts are left
    // alone.
    if (moved != nullptr || size == 0)
    {
        inUse.fetch_sub (before, std::memory_order_relaxed);
        added (moved);
    }

    return moved;
}

void free (void* block)
{
    removed (block);
    __libc_free (block);
}

void* memalign (std::size_t alignment, std::size_t size)
{
    auto* block = __libc_memalign (alignment, size);
    added (block);
    return block;
}

void* aligned_alloc (std::size_t alignment, std::size_t size)
{
    // Going through the replaced memalign counts the block exactly once.
    return memalign (alignment, size);
}

int posix_memalign (void** result, std::size_t alignment, std::size_t size)
{
    // The alignment must be a power of two and at least a pointer's size: 24 fails, since 24 & 23
    // is 16.
    if (alignment < sizeof (void*) || (alignment & (alignment - 1)) != 0)
        return EINVAL;

    auto* block = memalign (alignment, size);

    if (block == nullptr)
        return ENOMEM;

    *result = block;
    return 0;
}
}

namespace heappeak
{
void start()
{
    // Example: base 1000, allocations up to 1500, then frees; peakSinceStart() gives 500.
    base = inUse.load (std::memory_order_relaxed);
    peak.store (base, std::memory_order_relaxed);
}

std::size_t peakSinceStart()
{
    const auto highest = peak.load (std::memory_order_relaxed);
    return highest > base ? (std::size_t) (highest - base) : 0;
}
} // namespace heappeak
