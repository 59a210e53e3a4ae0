#pragma once

// Reader and writer for the uncompressed Windows BMP files the scene is drawn
// from: a 14-byte file header, a 40-byte BITMAPINFOHEADER, an optional colour
// table and bottom-up rows padded to 4 bytes, at 1, 4, 8 or 24 bits per pixel.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "services/Exceptions.h"

namespace kelvaro {

struct BmpColor {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    friend bool operator==(const BmpColor&, const BmpColor&) = default;
};

struct BmpImage {
    std::int32_t width = 0;
    std::int32_t height = 0;
    // 1, 4, 8 or 24.
    std::uint16_t bitsPerPixel = 0;
    // 2, 16 or 256 entries for 1, 4 or 8 bits per pixel; empty for 24.
    std::vector<BmpColor> palette;
    // width * height values, top row first: a palette index for indexed images,
    // 0x00RRGGBB for 24-bit ones.
    std::vector<std::uint32_t> pixels;

    // The colour at (x, y), top row 0, as 0x00RRGGBB.
    std::uint32_t rgbAt(std::int32_t x, std::int32_t y) const;
};

class BmpError : public Exception {
    using Exception::Exception;
};

// Throws BmpError for anything that is not such a file, or that lies about its sizes.
BmpImage readBmp(std::span<const std::uint8_t> file);
std::vector<std::uint8_t> writeBmp(const BmpImage& image);

} // namespace kelvaro
