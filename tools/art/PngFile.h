#pragma once

// Reading and writing PNG files for the picture converter, through libpng's
// simplified interface. Pixels are 8-bit RGBA, top row first.

#include <cstdint>
#include <string>
#include <vector>

namespace kelvaro::art {

struct RgbaImage {
    std::int32_t width = 0;
    std::int32_t height = 0;
    // width * height * 4 bytes: red, green, blue, alpha.
    std::vector<std::uint8_t> rgba;

    const std::uint8_t* at(std::int32_t x, std::int32_t y) const
    {
        return rgba.data() + (static_cast<std::size_t>(y) * width + x) * 4;
    }
    std::uint8_t* at(std::int32_t x, std::int32_t y)
    {
        return rgba.data() + (static_cast<std::size_t>(y) * width + x) * 4;
    }
};

// Throws std::runtime_error with the file name when the file cannot be read.
RgbaImage readPng(const std::string& path);
void writePng(const std::string& path, const RgbaImage& image);

} // namespace kelvaro::art
