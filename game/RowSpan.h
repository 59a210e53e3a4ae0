#pragma once

#include <cstdint>

namespace kelvaro {

// Rows [begin, end) of an image; no rows when end <= begin.
struct RowSpan {
    std::int32_t begin = 0;
    std::int32_t end = 0;

    bool empty() const { return end <= begin; }
    friend bool operator==(const RowSpan&, const RowSpan&) = default;
};

} // namespace kelvaro
