// Besides the user-interface thread, the program's few threads (the toolkit's
// and the sound output's) allocate little and seldom. glibc would give each
// an arena of its own, with its pages touched, for the sake of allocations
// that never contend, so they all share the main one. The setting must come
// before any thread starts, so it is made by a constructor that runs before
// the toolkit's static objects; it is the program's own choice, not the
// window layer's, so it is linked into the program alone.

#include <malloc.h>

// Only an allocator that keeps arenas offers the setting.
#if defined(M_ARENA_MAX)

namespace {

__attribute__((constructor(101))) void shareTheMainArena()
{
    ::mallopt(M_ARENA_MAX, 1);
}

} // namespace

#endif
