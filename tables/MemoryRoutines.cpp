/*
 * Passes allocation, resizing and freeing through one replaceable function pointer. Callers supply
 * a block's old size, as none is recorded here. A replacement also receives blocks its predecessor
 * allocated, so it must be able to resize and free them.
 */
#include "tables/MemoryRoutines.h"

#include "services/Exceptions.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace kelvaro {

namespace {

void* standardRealloc(void* block, std::size_t newSize)
{
    // What realloc does with size 0 varies between C libraries, so the block is freed explicitly.
    if (newSize == 0) {
        std::free(block);
        return nullptr;
    }
    return std::realloc(block, newSize);
}

ReallocFunction currentRealloc = &standardRealloc;

} // namespace

ReallocFunction setReallocFunction(ReallocFunction function)
{
    ReallocFunction previous = currentRealloc;
    currentRealloc = function != nullptr ? function : &standardRealloc;
    return previous;
}

bool blocksEqual(const void* a, const void* b, std::size_t length)
{
    // memcmp may not be given null pointers even for length 0, so that case is answered first.
    return length == 0 || std::memcmp(a, b, length) == 0;
}

void reallocZeroFill(void*& block, std::size_t oldSize, std::size_t newSize)
{
    if (oldSize == newSize)
        return;
    if (newSize == 0) {
        currentRealloc(block, 0);
        block = nullptr;
        return;
    }
    void* resized = currentRealloc(block, newSize);
    if (resized == nullptr) {
        if (newSize < oldSize)
            return;
        throw EOutOfMemory();
    }
    // Growing from 8 to 20 bytes zeroes 12 bytes from offset 8.
    if (newSize > oldSize)
        std::memset(addOffset(resized, oldSize), 0, newSize - oldSize);
    block = resized;
}

void freeBlock(void* block)
{
    if (block != nullptr)
        currentRealloc(block, 0);
}

void exchangeBytes(void* a, void* b, std::size_t length)
{
    auto* x = static_cast<std::uint8_t*>(a);
    auto* y = static_cast<std::uint8_t*>(b);
    for (std::size_t i = 0; i < length; ++i)
        std::swap(x[i], y[i]);
}

std::int32_t maxOf(std::initializer_list<std::int32_t> values)
{
    // std::max has undefined behaviour on an empty list.
    return std::max(values);
}

std::int32_t minOf(std::initializer_list<std::int32_t> values)
{
    return std::min(values);
}

} // namespace kelvaro
