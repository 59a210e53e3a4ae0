#include "game/Bitmap32.h"

#include <algorithm>
#include <cstring>

namespace kelvaro {

Bitmap32::Bitmap32(std::int32_t width, std::int32_t height, std::uint32_t fill)
    : m_width(width > 0 ? width : 0)
    , m_height(height > 0 ? height : 0)
    , m_pixels(static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height))
{
    // The pixels start at zero. A colour of four equal bytes (white above
    // all) is then set with the C library's memset, which the compiler makes
    // one bulk fill where it can: a pixel at a time, the scene's first
    // bitmap alone costs the page's start a millisecond.
    const auto byte = static_cast<std::uint8_t>(fill);
    if (fill == byte * 0x01010101U) {
        if (byte != 0)
            std::memset(m_pixels.data(), byte, m_pixels.size() * sizeof(std::uint32_t));
    } else {
        std::fill(m_pixels.begin(), m_pixels.end(), fill);
    }
}

} // namespace kelvaro
