#pragma once

// A program that compiles CountingAllocator.cpp in has every allocation of
// operator new counted as the C library sizes the block, so that it can
// measure the most memory that a call holds at once.

namespace kelvaro::test {

// The bytes allocated and not yet freed.
long long liveAllocatedBytes();
// Starts a new peak from what is allocated now, and answers that.
long long restartAllocationPeak();
// The most bytes allocated at once since the last restart.
long long allocationPeak();

// The most memory allocated at once, above what was held before, while the
// action ran.
template <class Action> long long peakAllocation(Action&& action)
{
    const long long before = restartAllocationPeak();
    action();
    return allocationPeak() - before;
}

} // namespace kelvaro::test
