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
    // 2, 16 or 256 entries for 1, 4 or 8 bits per pixel; empty for 24. A file may
    // hold a shorter table; every pixel index is below the table's length.
    std::vector<BmpColor> palette;
    // width * height values, top row first: a palette index for indexed images,
    // 0x00RRGGBB for 24-bit ones.
    std::vector<std::uint32_t> pixels;

    // The colour at (x, y), top row 0, as 0x00RRGGBB. Throws BmpError outside the
    // image or for an index beyond the palette.
    std::uint32_t rgbAt(std::int32_t x, std::int32_t y) const;

    friend bool operator==(const BmpImage&, const BmpImage&) = default;
};

class BmpError : public Exception {
    using Exception::Exception;
};

// A checked view of a BMP file's pixels, for decoding one row at a time without
// expanding the whole picture. It refers to the file's bytes, which must outlive it.
struct BmpRows {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint16_t bitsPerPixel = 0;
    // The colour table as 0x00RRGGBB; empty for 24 bits per pixel.
    std::vector<std::uint32_t> palette;
    // The stored rows: row y (top row 0) begins at pixels + y * stride when the
    // file is top-down, at pixels + (height - 1 - y) * stride when bottom-up.
    const std::uint8_t* pixels = nullptr;
    std::size_t stride = 0;
    bool bottomUp = true;

    // Writes row y's width colours as alpha | 0x00RRGGBB, looking indexed pixels
    // up in the colour table. Throws BmpError for an index beyond the table, or for
    // a row outside the picture.
    void decodeRow(std::int32_t y, std::uint32_t* out, std::uint32_t alpha) const;
};

// The largest width or height either direction accepts; it keeps every size
// computation far from overflow.
inline constexpr std::int32_t maxBmpDimension = 1 << 16;

// Throws BmpError for anything that is not such a file, or whose sizes, offsets
// or strides claim more than the file holds. Top-down files (negative height)
// are read too; the result is the same.
BmpImage readBmp(std::span<const std::uint8_t> file);
// Checks the headers, the colour table and the extent of the pixel data as
// readBmp does; the pixels' indexes are checked as their rows are decoded.
BmpRows viewBmp(std::span<const std::uint8_t> file);
// Always writes bottom-up rows and a colour table of exactly the palette's length.
// Throws BmpError for an image that is not consistent in itself.
std::vector<std::uint8_t> writeBmp(const BmpImage& image);

// The colour tables the scene's pictures use.
// Index 0 black, index 1 white.
std::vector<BmpColor> blackAndWhitePalette();
// The 16 standard Windows colours, black first and white last.
std::vector<BmpColor> standardPalette();
// The 6 x 6 x 6 colour cube (levels 0, 51, ... 255, red varying fastest) in
// entries 0-215, then 40 black entries.
std::vector<BmpColor> colourCubePalette();

} // namespace kelvaro
