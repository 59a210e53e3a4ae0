#pragma once

#include <cstdint>
#include <vector>

namespace kelvaro::bench {

// The least an append can cost when it has the table's shape: Add calls a
// virtual Insert, which calls a virtual InsertAt, on an object whose code is
// in another file, and the count lives in the object. Nothing else is done:
// no mode is looked at, the block is made big enough once in the constructor,
// and the item is copied with a length known to the compiler. Beside the
// table's Add it shows how much of the cost is the calls themselves.
template <class Item> class DispatchFloor {
public:
    explicit DispatchFloor(std::int32_t capacity);
    virtual ~DispatchFloor();
    DispatchFloor(const DispatchFloor&) = delete;
    DispatchFloor& operator=(const DispatchFloor&) = delete;

    virtual std::int32_t Insert(std::int32_t index, const void* item);
    virtual void InsertAt(std::int32_t index, const void* item);
    std::int32_t Add(const void* item) { return Insert(m_count, item); }
    const void* Data() const { return m_items.data(); }

private:
    std::vector<Item> m_items; // as many as the constructor was asked for
    std::int32_t m_count = 0; // items appended, at most m_items.size()
};

} // namespace kelvaro::bench
