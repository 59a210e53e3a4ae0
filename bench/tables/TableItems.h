#pragma once

#include <cstdint>
#include <cstring>

namespace kelvaro::bench {

// The two item sizes every table benchmark runs on.
struct Item4 {
    std::int32_t key;
};
struct Item16 {
    std::int32_t key;
    std::int32_t payload[3];
};

// The standard containers order items by key and compare them whole.
template <class Item> bool operator<(const Item& a, const Item& b)
{
    return a.key < b.key;
}
template <class Item> bool operator==(const Item& a, const Item& b)
{
    return std::memcmp(&a, &b, sizeof(Item)) == 0;
}

} // namespace kelvaro::bench
