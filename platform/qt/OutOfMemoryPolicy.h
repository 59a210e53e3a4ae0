#pragma once

// What the desktop program does when memory runs out. The toolkit's own code
// is not built to survive an allocation that fails: a null block or an
// exception inside a widget's constructor leaves it half-built, and the
// program crashes later. So no allocation of this program ever fails: the
// allocator's entry points are wrapped, and the first allocation that cannot
// be had releases a reserve held back for it and is tried again. Memory has
// then run out: the next time the user-interface thread is between events,
// the error report says "Out of memory." and the program ends with exit code
// 1. Should even the reserve not be enough, or run out again, the program
// writes a line to standard error and ends with exit code 1 at once.
//
// Only where the C library lets a program replace its allocator (glibc) and
// no sanitizer owns the allocator; elsewhere nothing is wrapped and
// memoryHasRunOut() stays false.

namespace kelvaro {

// True once an allocation has needed the reserve.
bool memoryHasRunOut() noexcept;

// Writes the line about memory that has run out to standard error and ends
// the program with exit code 1, allocating nothing.
[[noreturn]] void endForWantOfMemory() noexcept;

// True when a thread can be started now; the toolkit waits for ever on some
// threads it cannot start (its D-Bus connection's), so it is not started
// where none can be.
bool aThreadCanStart() noexcept;

} // namespace kelvaro
