#include "platform/qt/OutOfMemoryPolicy.h"

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <pthread.h>
#include <unistd.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define KELVARO_SANITIZED_ALLOCATOR 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define KELVARO_SANITIZED_ALLOCATOR 1
#endif
#if defined(__GLIBC__) && !defined(KELVARO_SANITIZED_ALLOCATOR)
#define KELVARO_WRAPS_ALLOCATOR 1
#endif

namespace kelvaro {

namespace {

std::atomic<bool> ranOut { false };

// Threads the toolkit and the sound output start need little stack; the
// system's default of 8 MB a thread would make a thread's start the first
// thing to fail under an address-space limit.
constexpr std::size_t threadStackBytes = std::size_t { 1 } << 20;

} // namespace

bool memoryHasRunOut() noexcept
{
    return ranOut.load();
}

void endForWantOfMemory() noexcept
{
    static const char line[] = "kelvaro: out of memory\n";
    const ssize_t written = ::write(STDERR_FILENO, line, sizeof line - 1);
    (void)written;
    ::_exit(1);
}

bool aThreadCanStart() noexcept
{
    pthread_t thread {};
    if (::pthread_create(
            &thread, nullptr, [](void*) -> void* { return nullptr; }, nullptr)
        != 0)
        return false;
    ::pthread_join(thread, nullptr);
    return true;
}

} // namespace kelvaro

#ifdef KELVARO_WRAPS_ALLOCATOR

// glibc's own allocator, for the few blocks asked for while the next
// allocator in line is still being looked up.
extern "C" void* __libc_malloc(std::size_t size);
extern "C" void* __libc_calloc(std::size_t count, std::size_t size);
extern "C" void* __libc_realloc(void* block, std::size_t size);
extern "C" void* __libc_memalign(std::size_t alignment, std::size_t size);

namespace {

using Malloc = void* (*)(std::size_t);
using Calloc = void* (*)(std::size_t, std::size_t);
using Realloc = void* (*)(void*, std::size_t);
using Memalign = void* (*)(std::size_t, std::size_t);

// The allocator this program's calls go on to: glibc's, or one loaded ahead
// of it (a test's heap limit).
struct NextAllocator {
    Malloc malloc = __libc_malloc;
    Calloc calloc = __libc_calloc;
    Realloc realloc = __libc_realloc;
    Memalign memalign = __libc_memalign;
};
NextAllocator next;

// Held back, never touched, for the allocation that finds memory gone.
constexpr std::size_t reserveBytes = std::size_t { 4 } << 20;
std::atomic<void*> reserve { nullptr };

template <class Function> void lookUp(Function& function, const char* name)
{
    if (void* found = ::dlsym(RTLD_NEXT, name); found != nullptr)
        std::memcpy(&function, &found, sizeof found);
}

__attribute__((constructor(101))) void takeOver()
{
    NextAllocator found;
    lookUp(found.malloc, "malloc");
    lookUp(found.calloc, "calloc");
    lookUp(found.realloc, "realloc");
    lookUp(found.memalign, "memalign");
    next = found;
    reserve.store(next.malloc(reserveBytes));
    // Memory that ran out where no event followed (as the program stopped,
    // or on another thread after the last event) still ends it with its line
    // and exit code 1.
    std::atexit([] {
        if (kelvaro::memoryHasRunOut())
            kelvaro::endForWantOfMemory();
    });
    pthread_attr_t attributes;
    if (::pthread_attr_init(&attributes) == 0) {
        if (::pthread_attr_setstacksize(&attributes, kelvaro::threadStackBytes) == 0)
            ::pthread_setattr_default_np(&attributes);
        ::pthread_attr_destroy(&attributes);
    }
}

// An allocation has failed: the reserve is given back once, and the
// allocation tried again; without a reserve, or when even that is not
// enough, the program ends.
template <class Retry> void* afterFailure(Retry retry) noexcept
{
    void* held = reserve.exchange(nullptr);
    if (held == nullptr)
        kelvaro::endForWantOfMemory();
    kelvaro::ranOut.store(true);
    std::free(held);
    void* block = retry();
    if (block == nullptr)
        kelvaro::endForWantOfMemory();
    return block;
}

} // namespace

extern "C" {

void* malloc(std::size_t size)
{
    void* block = next.malloc(size);
    return block != nullptr ? block : afterFailure([&] { return next.malloc(size); });
}

void* calloc(std::size_t count, std::size_t size)
{
    // An overflowing request is no shortage of memory: it fails as it would.
    if (size != 0 && count > static_cast<std::size_t>(-1) / size) {
        errno = ENOMEM;
        return nullptr;
    }
    void* block = next.calloc(count, size);
    return block != nullptr ? block : afterFailure([&] { return next.calloc(count, size); });
}

void* realloc(void* old, std::size_t size)
{
    void* block = next.realloc(old, size);
    if (block != nullptr || size == 0)
        return block;
    return afterFailure([&] { return next.realloc(old, size); });
}

void* memalign(std::size_t alignment, std::size_t size)
{
    void* block = next.memalign(alignment, size);
    return block != nullptr ? block : afterFailure([&] { return next.memalign(alignment, size); });
}

void* aligned_alloc(std::size_t alignment, std::size_t size)
{
    return memalign(alignment, size);
}

int posix_memalign(void** result, std::size_t alignment, std::size_t size)
{
    if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0)
        return EINVAL;
    *result = memalign(alignment, size);
    return 0;
}

void* valloc(std::size_t size)
{
    return memalign(static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)), size);
}

} // extern "C"

#endif
