/*
 * Replaces the global operator new and delete so that the program's own allocations keep a running
 * total of live bytes and its peak. Both directions ask the C library for the block's size, so
 * what is added at allocation comes off again at release. The counters are atomic because threads
 * may allocate at the same time.
 */
#include "tests/support/CountingAllocator.h"

#include <atomic>
#include <cstdlib>
#include <malloc.h>
#include <new>

namespace {

std::atomic<long long> liveBytes { 0 };
std::atomic<long long> peakBytes { 0 };

// The bytes the C library really set aside for a block.
std::size_t blockSize(void* block)
{
#ifdef _WIN32
    return ::_msize(block);
#else
    return ::malloc_usable_size(block);
#endif
}

void* allocate(std::size_t size)
{
    // malloc(0) may answer null, which would look like exhausted memory here, so an empty request
    // takes one byte.
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr)
        throw std::bad_alloc();
    const long long live = liveBytes += static_cast<long long>(blockSize(block));
    long long peak = peakBytes.load();
    // A failed exchange reloads peak, so the loop ends once this total is stored or another thread
    // has stored one at least as large.
    while (live > peak && !peakBytes.compare_exchange_weak(peak, live)) { }
    return block;
}

void release(void* block) noexcept
{
    if (block == nullptr)
        return;
    // The size has to be read before free, after which the block may no longer be asked about.
    liveBytes -= static_cast<long long>(blockSize(block));
    std::free(block);
}

} // namespace

namespace kelvaro::test {

long long liveAllocatedBytes()
{
    return liveBytes.load();
}

long long restartAllocationPeak()
{
    const long long live = liveBytes.load();
    peakBytes = live;
    return live;
}

long long allocationPeak()
{
    return peakBytes.load();
}

} // namespace kelvaro::test

void* operator new(std::size_t size)
{
    return allocate(size);
}
void* operator new[](std::size_t size)
{
    return allocate(size);
}
void operator delete(void* block) noexcept
{
    release(block);
}
void operator delete[](void* block) noexcept
{
    release(block);
}
void operator delete(void* block, std::size_t) noexcept
{
    release(block);
}
void operator delete[](void* block, std::size_t) noexcept
{
    release(block);
}
