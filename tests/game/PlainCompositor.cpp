/*
 * Draws whole 32-bit pictures with plain loops, keeping no state between calls. A masked draw
 * first narrows the wanted rectangle to what both source pictures and the target can supply, and
 * only then touches pixels, so the inner loop needs no bounds checks. Filling and same-width
 * copying treat a bitmap as one run of pixels, which relies on its rows lying back to back in
 * memory.
 */
#include "PlainCompositor.h"

#include <algorithm>
#include <cstring>

namespace kelvaro {

void PlainCompositor::fill(Bitmap32& target, std::uint32_t color)
{
    const std::size_t count
        = static_cast<std::size_t>(target.width()) * static_cast<std::size_t>(target.height());
    std::fill_n(target.data(), count, color);
}

void PlainCompositor::drawMasked(Bitmap32& target, std::int32_t x, std::int32_t y, const Bitmap32& image,
    const Bitmap32& mask, std::int32_t sourceTop, std::int32_t width, std::int32_t height)
{
    // Work in 64 bits so that no position, however far off, can overflow.
    std::int64_t left = 0;
    std::int64_t top = 0;
    std::int64_t right = width;
    std::int64_t bottom = height;
    // Source rows and columns that exist in both pictures.
    const std::int64_t sourceWidth = std::min(image.width(), mask.width());
    const std::int64_t sourceHeight = std::min(image.height(), mask.height());
    // The four bounds are offsets within the drawn rectangle, and every clamp only shrinks them.
    // With sourceTop -1, height 4 and pictures of two rows, top becomes 1 and bottom 3.
    top = std::max<std::int64_t>(top, -static_cast<std::int64_t>(sourceTop));
    bottom = std::min<std::int64_t>(bottom, sourceHeight - sourceTop);
    right = std::min(right, sourceWidth);
    // Destination pixels that lie inside the target.
    left = std::max<std::int64_t>(left, -static_cast<std::int64_t>(x));
    top = std::max<std::int64_t>(top, -static_cast<std::int64_t>(y));
    right = std::min<std::int64_t>(right, static_cast<std::int64_t>(target.width()) - x);
    bottom = std::min<std::int64_t>(bottom, static_cast<std::int64_t>(target.height()) - y);
    // This must come before the cast below: a negative span would turn into a huge unsigned count.
    if (left >= right || top >= bottom)
        return;
    const auto columns = static_cast<std::size_t>(right - left);
    for (std::int64_t row = top; row < bottom; ++row) {
        // The restrict qualifiers promise that target shares no memory with image or mask. With x
        // = -2 and left = 2, writing starts at column 0.
        std::uint32_t* __restrict out = target.row(static_cast<std::int32_t>(y + row)) + (x + left);
        const std::uint32_t* __restrict ink = image.row(static_cast<std::int32_t>(sourceTop + row)) + left;
        const std::uint32_t* __restrict hole = mask.row(static_cast<std::int32_t>(sourceTop + row)) + left;
        for (std::size_t column = 0; column < columns; ++column)
            out[column] = (out[column] & hole[column]) | ink[column];
    }
}

void PlainCompositor::copy(const Bitmap32& source, Bitmap32& target)
{
    const std::int32_t width = std::min(source.width(), target.width());
    const std::int32_t height = std::min(source.height(), target.height());
    if (width <= 0 || height <= 0)
        return;
    if (width == source.width() && width == target.width()) {
        std::memcpy(
            target.data(), source.data(), static_cast<std::size_t>(width) * height * sizeof(std::uint32_t));
        return;
    }
    for (std::int32_t row = 0; row < height; ++row)
        std::memcpy(
            target.row(row), source.row(row), static_cast<std::size_t>(width) * sizeof(std::uint32_t));
}

} // namespace kelvaro
