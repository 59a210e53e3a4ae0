// Runs the heap out of memory while the main window is being built, for the
// out-of-memory end-to-end test; loaded into the program with LD_PRELOAD.
//
// KELVARO_HEAP_FULL_AFTER=K: when the main window's construction begins (its
// base, QMainWindow, starts to be constructed), K more allocations succeed;
// from then on the heap is full: it cannot grow past the bytes that were live
// at that moment. Allocations that would pass that ceiling fail (NULL, errno
// ENOMEM), and succeed again once enough has been freed, as on a machine whose
// memory has run out. Unset, nothing ever fails.
//
// Only the thread that builds the window (the user-interface thread) is
// refused: the toolkit's helper threads (the X connection's reader among them)
// go on unhindered, so that where the failure lands depends on the program's
// own order of work alone and not on the threads' timing.
//
// Every block is counted by its usable size, which stays the block's own from
// its allocation to its release, so the count never drifts.

#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <malloc.h>
#include <pthread.h>
#include <stdatomic.h>
#include <stdbool.h>
#include <stdlib.h>
#include <string.h>

// glibc's own entry points: calling them avoids looking the real allocator up
// with dlsym, which itself allocates.
extern void* __libc_malloc(size_t size);
extern void* __libc_calloc(size_t count, size_t size);
extern void* __libc_memalign(size_t alignment, size_t size);
extern void __libc_free(void* block);

static atomic_size_t live;
// Allocations still allowed to grow the heap once armed; negative: not armed.
static atomic_long allowance = -1;
// The ceiling once the heap is full; 0 until then.
static atomic_size_t ceiling;
static pthread_t refusedThread;

// Counts a block that has been allocated; gives it back and fails when the
// heap is full and the block would pass the ceiling.
static void* admit(void* block)
{
    if (block == NULL)
        return NULL;
    const size_t size = malloc_usable_size(block);
    const size_t now = atomic_fetch_add(&live, size) + size;
    if (atomic_load(&allowance) < 0 || !pthread_equal(pthread_self(), refusedThread))
        return block;
    if (atomic_load(&ceiling) == 0) {
        if (atomic_fetch_sub(&allowance, 1) > 0)
            return block;
        atomic_store(&ceiling, now - size);
    }
    if (now <= atomic_load(&ceiling))
        return block;
    atomic_fetch_sub(&live, size);
    __libc_free(block);
    errno = ENOMEM;
    return NULL;
}

void* malloc(size_t size)
{
    return admit(__libc_malloc(size));
}

void* calloc(size_t count, size_t size)
{
    return admit(__libc_calloc(count, size));
}

void free(void* block)
{
    if (block == NULL)
        return;
    atomic_fetch_sub(&live, malloc_usable_size(block));
    __libc_free(block);
}

void* realloc(void* block, size_t size)
{
    if (block == NULL)
        return malloc(size);
    if (size == 0) {
        free(block);
        return NULL;
    }
    // Always a new block, so that a refused growth leaves the old one
    // untouched, as realloc promises.
    const size_t old = malloc_usable_size(block);
    void* grown = malloc(size);
    if (grown == NULL)
        return NULL;
    memcpy(grown, block, old < size ? old : size);
    free(block);
    return grown;
}

void* memalign(size_t alignment, size_t size)
{
    return admit(__libc_memalign(alignment, size));
}

void* aligned_alloc(size_t alignment, size_t size)
{
    return memalign(alignment, size);
}

int posix_memalign(void** result, size_t alignment, size_t size)
{
    if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0)
        return EINVAL;
    void* block = memalign(alignment, size);
    if (block == NULL)
        return ENOMEM;
    *result = block;
    return 0;
}

// The trigger: QMainWindow's constructor (the base-object one, which a derived
// window's constructor calls), looked up in the toolkit and called on.
typedef void (*MainWindowConstructor)(void* self, void* parent, int flags);

static void arm(void)
{
    const char* text = getenv("KELVARO_HEAP_FULL_AFTER");
    if (text == NULL || text[0] == '\0' || atomic_load(&allowance) >= 0)
        return;
    refusedThread = pthread_self();
    atomic_store(&allowance, strtol(text, NULL, 10));
}

void _ZN11QMainWindowC2EP7QWidget6QFlagsIN2Qt10WindowTypeEE(void* self, void* parent, int flags)
{
    static MainWindowConstructor real;
    if (real == NULL)
        real = (MainWindowConstructor)dlsym(RTLD_NEXT, "_ZN11QMainWindowC2EP7QWidget6QFlagsIN2Qt10WindowTypeEE");
    arm();
    real(self, parent, flags);
}
