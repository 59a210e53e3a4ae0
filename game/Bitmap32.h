#pragma once

// A 32-bit bitmap: the work image, the scene image and every decoded picture.
// Pixels are 0xFFRRGGBB (the layout of QImage::Format_RGB32), top row first,
// rows packed without padding.

#include <cstdint>
#include <vector>

namespace kelvaro {

class Bitmap32 {
public:
    Bitmap32() = default;
    Bitmap32(std::int32_t width, std::int32_t height, std::uint32_t fill = white);

    static constexpr std::uint32_t white = 0xFFFFFFFFU;
    static constexpr std::uint32_t black = 0xFF000000U;

    std::int32_t width() const { return m_width; }
    std::int32_t height() const { return m_height; }
    std::uint32_t* row(std::int32_t y) { return m_pixels.data() + static_cast<std::size_t>(y) * m_width; }
    const std::uint32_t* row(std::int32_t y) const
    {
        return m_pixels.data() + static_cast<std::size_t>(y) * m_width;
    }
    std::uint32_t pixel(std::int32_t x, std::int32_t y) const { return row(y)[x]; }
    void setPixel(std::int32_t x, std::int32_t y, std::uint32_t value) { row(y)[x] = value; }
    const std::uint32_t* data() const { return m_pixels.data(); }
    std::uint32_t* data() { return m_pixels.data(); }

private:
    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
    // Exactly m_width * m_height pixels; the buffer is never reallocated after construction.
    std::vector<std::uint32_t> m_pixels;
};

} // namespace kelvaro
