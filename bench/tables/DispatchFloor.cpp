/*
 * Stores fixed-size items by copying their bytes straight into slots allocated once at
 * construction, shifting nothing.
 */
#include "DispatchFloor.h"

#include "TableItems.h"

#include <cstring>

namespace kelvaro::bench {

template <class Item>
DispatchFloor<Item>::DispatchFloor(std::int32_t capacity)
    : m_items(static_cast<std::size_t>(capacity))
{
}

template <class Item> DispatchFloor<Item>::~DispatchFloor() = default;

template <class Item> std::int32_t DispatchFloor<Item>::Insert(std::int32_t index, const void* item)
{
    InsertAt(index, item);
    return index;
}

template <class Item> void DispatchFloor<Item>::InsertAt(std::int32_t index, const void* item)
{
    // The index must lie in 0 to capacity - 1, since nothing here grows the storage.
    std::memcpy(&m_items[static_cast<std::size_t>(index)], item, sizeof(Item));
    // Counts calls, not filled slots: two inserts at index 0 add 2.
    ++m_count;
}

// Instantiated here, and only here, so that the benchmark's calls stay calls.
template class DispatchFloor<Item4>;
template class DispatchFloor<Item16>;

} // namespace kelvaro::bench
