#pragma once

// Tells ThreadSanitizer about an ordering it cannot see for itself: a lock
// taken and released inside a library that was not built with it. Outside a
// ThreadSanitizer build both calls are empty.

#if defined(__SANITIZE_THREAD__)
#define KELVARO_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define KELVARO_THREAD_SANITIZER 1
#endif
#endif

#ifdef KELVARO_THREAD_SANITIZER
#include <sanitizer/tsan_interface.h>
#endif

namespace kelvaro {

// The calling thread now holds the lock that `lock` stands for: it sees
// everything done by the last thread that released it.
inline void annotateAcquired([[maybe_unused]] const void* lock)
{
#ifdef KELVARO_THREAD_SANITIZER
    __tsan_acquire(const_cast<void*>(lock));
#endif
}

// The calling thread is about to let go of the lock that `lock` stands for.
inline void annotateReleasing([[maybe_unused]] const void* lock)
{
#ifdef KELVARO_THREAD_SANITIZER
    __tsan_release(const_cast<void*>(lock));
#endif
}

} // namespace kelvaro
