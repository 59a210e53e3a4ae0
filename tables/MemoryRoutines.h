#pragma once

// General-purpose memory and integer-list routines of the tables. The tables keep their slots
// in raw blocks obtained here, so that every allocation the tables make goes
// through one re-allocation function that tests can replace to make it fail.

#include <cstddef>
#include <cstdint>
#include <initializer_list>

namespace kelvaro {

// The primitive that every block of this module is obtained, resized and freed
// with. It follows std::realloc: a size of 0 frees the block and answers null,
// and null means failure for any other size (the old block is then untouched).
using ReallocFunction = void* (*)(void* block, std::size_t newSize);

// Installs a re-allocation primitive and answers the one it replaces; null puts
// the standard one back.
ReallocFunction setReallocFunction(ReallocFunction function);

// The address that lies offset bytes after p (inline: every slot address of
// a table is computed with it).
inline void* addOffset(void* p, std::size_t offset)
{
    return static_cast<std::uint8_t*>(p) + offset;
}
inline const void* addOffset(const void* p, std::size_t offset)
{
    return static_cast<const std::uint8_t*>(p) + offset;
}

// True when the first length bytes of a and b are equal; a length of 0 is equal.
bool blocksEqual(const void* a, const void* b, std::size_t length);

// Re-allocates block from oldSize to newSize bytes, keeping the common part and
// filling a grown part with zero bytes; equal sizes change nothing, a new size
// of 0 frees the block. Raises EOutOfMemory when a larger block cannot be had,
// leaving block as it was. A smaller block never fails: when the primitive
// refuses to shrink, the larger block is kept.
void reallocZeroFill(void*& block, std::size_t oldSize, std::size_t newSize);

// Frees a block obtained from reallocZeroFill (null is allowed).
void freeBlock(void* block);

// Swaps the first length bytes of a and b, byte by byte.
void exchangeBytes(void* a, void* b, std::size_t length);

// The largest and the smallest of a short, non-empty list.
std::int32_t maxOf(std::initializer_list<std::int32_t> values);
std::int32_t minOf(std::initializer_list<std::int32_t> values);

} // namespace kelvaro
