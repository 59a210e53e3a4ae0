// Runs the heap out of memory at a chosen point of the program's work (as the
// main window starts to be built, or as a file is opened), for the
// out-of-memory end-to-end test; loaded into the program with LD_PRELOAD.
//
// KELVARO_HEAP_FULL_AFTER=K: when the main window's construction begins (its
// base, QMainWindow, starts to be constructed), K more allocations succeed;
// from then on the heap is full: it cannot grow past the bytes that were live
// at that moment. Allocations that would pass that ceiling fail (NULL, errno
// ENOMEM), and succeed again once enough has been freed, as on a machine whose
// memory has run out. Unset, nothing ever fails.
//
// KELVARO_HEAP_FULL_ON_OPEN=NAME: the count of K starts instead when a file of
// that name (the last part of the path given to open) is opened, the word
// list, say; the heap then fills inside the handler that reads it.
//
// Only the thread that arms the limit (the user-interface thread) is refused:
// the toolkit's helper threads (the X connection's reader among them) go on
// unhindered, so that where the failure lands depends on the program's own
// order of work alone and not on the threads' timing.
//
// KELVARO_HEAP_FULL_ON_SIGNAL=1: the count of K starts instead when the
// program receives SIGUSR2, and it is the program's main thread (the
// user-interface thread) that the limit then refuses: a test arms it during
// play, just before a guess, say.
//
// KELVARO_HEAP_COUNT_FILE=PATH: on SIGUSR1 the number of allocations the
// refused thread has asked for since the limit was armed is written to PATH,
// so that a test can learn how many allocation points a stretch of the
// program's work has (run it once with a limit it never reaches).
//
// Every block is counted by its usable size, which stays the block's own from
// its allocation to its release. The count is signed: the dynamic loader's
// few blocks from before this library took over are freed uncounted.

#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <malloc.h>
#include <pthread.h>
#include <signal.h>
#include <stdarg.h>
#include <stdatomic.h>
#include <stdbool.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

// glibc's own entry points: calling them avoids looking the real allocator up
// with dlsym, which itself allocates.
extern void* __libc_malloc(size_t size);
extern void* __libc_calloc(size_t count, size_t size);
extern void* __libc_memalign(size_t alignment, size_t size);
extern void __libc_free(void* block);

static atomic_llong live;
static atomic_bool armed;
// Allocations still allowed to grow the heap once armed.
static atomic_long allowance;
// The ceiling once the heap is full; 0 until then.
static atomic_llong ceiling;
static pthread_t refusedThread;
// Allocations the refused thread asked for since the limit was armed.
static atomic_long requests;

// Counts a block that has been allocated; gives it back and fails when the
// heap is full and the block would pass the ceiling.
static void* admit(void* block)
{
    if (block == NULL)
        return NULL;
    const long long size = (long long)malloc_usable_size(block);
    const long long now = atomic_fetch_add(&live, size) + size;
    if (!atomic_load(&armed) || !pthread_equal(pthread_self(), refusedThread))
        return block;
    atomic_fetch_add(&requests, 1);
    long long top = atomic_load(&ceiling);
    if (top == 0) {
        if (atomic_fetch_sub(&allowance, 1) > 0)
            return block;
        top = now - size > 0 ? now - size : 1;
        atomic_store(&ceiling, top);
    }
    if (now <= top)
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
    atomic_fetch_sub(&live, (long long)malloc_usable_size(block));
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

static pthread_t mainThread;

static void armFor(pthread_t thread)
{
    const char* text = getenv("KELVARO_HEAP_FULL_AFTER");
    if (text == NULL || text[0] == '\0' || atomic_load(&armed))
        return;
    atomic_store(&allowance, strtol(text, NULL, 10));
    refusedThread = thread;
    atomic_store(&armed, true);
}

static void arm(void)
{
    armFor(pthread_self());
}

// SIGUSR2 may reach any of the program's threads; the limit is for the main one.
static void armOnSignal(int signal)
{
    (void)signal;
    armFor(mainThread);
}

static bool armsOnOpen(void)
{
    const char* name = getenv("KELVARO_HEAP_FULL_ON_OPEN");
    return name != NULL && name[0] != '\0';
}

static bool armsOnSignal(void)
{
    const char* text = getenv("KELVARO_HEAP_FULL_ON_SIGNAL");
    return text != NULL && text[0] != '\0';
}

// The real functions behind the triggers, looked up once as the library is
// loaded (every library the program starts with is in place by then): a look-up
// once the heap is full could itself fail.
typedef void (*MainWindowConstructor)(void* self, void* parent, int flags);
typedef int (*OpenFunction)(const char* path, int flags, ...);
static MainWindowConstructor realMainWindow;
static OpenFunction realOpen;
static OpenFunction realOpen64;

// dlsym gives an object pointer; POSIX lets it be read as a function's.
static void lookUp(void* function, const char* symbol)
{
    void* found = dlsym(RTLD_NEXT, symbol);
    memcpy(function, &found, sizeof found);
}

// Writes the count of requests to the file KELVARO_HEAP_COUNT_FILE names,
// with nothing but calls that are safe in a signal handler.
static void writeCount(int signal)
{
    (void)signal;
    const char* path = getenv("KELVARO_HEAP_COUNT_FILE");
    if (path == NULL)
        return;
    char digits[32];
    int at = (int)sizeof digits;
    long n = atomic_load(&requests);
    digits[--at] = '\n';
    do {
        digits[--at] = (char)('0' + n % 10);
        n /= 10;
    } while (n > 0);
    const int fd = realOpen(path, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0)
        return;
    if (write(fd, digits + at, sizeof digits - (size_t)at) < 0) { }
    close(fd);
}

__attribute__((constructor)) static void lookUpRealFunctions(void)
{
    lookUp(&realMainWindow, "_ZN11QMainWindowC2EP7QWidget6QFlagsIN2Qt10WindowTypeEE");
    lookUp(&realOpen, "open");
    lookUp(&realOpen64, "open64");
    if (getenv("KELVARO_HEAP_COUNT_FILE") != NULL)
        signal(SIGUSR1, writeCount);
    // The library is loaded, and its constructor run, on the main thread.
    mainThread = pthread_self();
    if (armsOnSignal())
        signal(SIGUSR2, armOnSignal);
}

// The window's trigger: QMainWindow's constructor (the base-object one, which a
// derived window's constructor calls).
void _ZN11QMainWindowC2EP7QWidget6QFlagsIN2Qt10WindowTypeEE(void* self, void* parent, int flags)
{
    if (!armsOnOpen() && !armsOnSignal())
        arm();
    realMainWindow(self, parent, flags);
}

// The file's trigger: open and its large-file twin.
static int openAndArm(OpenFunction real, const char* path, int flags, mode_t mode)
{
    const int result = real(path, flags, mode);
    const char* name = getenv("KELVARO_HEAP_FULL_ON_OPEN");
    if (result >= 0 && armsOnOpen() && path != NULL) {
        const char* slash = strrchr(path, '/');
        if (strcmp(slash != NULL ? slash + 1 : path, name) == 0)
            arm();
    }
    return result;
}

static mode_t modeOf(int flags, va_list arguments)
{
    const bool hasMode = (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE;
    return hasMode ? (mode_t)va_arg(arguments, int) : 0;
}

int open(const char* path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    return openAndArm(realOpen, path, flags, mode);
}

int open64(const char* path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    return openAndArm(realOpen64, path, flags, mode);
}
