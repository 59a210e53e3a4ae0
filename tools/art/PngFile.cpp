/*
 * Converts between PNG files and RgbaImage using libpng's png_image struct, which each function
 * sets up afresh; a libpng failure becomes a std::runtime_error carrying the path and libpng's
 * message.
 */
#include "PngFile.h"

#include <png.h>

#include <stdexcept>

namespace kelvaro::art {

RgbaImage readPng(const std::string& path)
{
    png_image png {};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str()))
        throw std::runtime_error(path + ": " + png.message);
    // Set after the header is read and before PNG_IMAGE_SIZE, which computes the buffer size from
    // this format.
    png.format = PNG_FORMAT_RGBA;
    RgbaImage image;
    image.width = static_cast<std::int32_t>(png.width);
    image.height = static_cast<std::int32_t>(png.height);
    image.rgba.resize(PNG_IMAGE_SIZE(png));
    // A row stride of 0 means tightly packed rows, which is the layout RgbaImage::at() indexes.
    if (!png_image_finish_read(&png, nullptr, image.rgba.data(), 0, nullptr)) {
        const std::string message = png.message;
        png_image_free(&png);
        throw std::runtime_error(path + ": " + message);
    }
    return image;
}

void writePng(const std::string& path, const RgbaImage& image)
{
    png_image png {};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGBA;
    if (!png_image_write_to_file(&png, path.c_str(), 0, image.rgba.data(), 0, nullptr))
        throw std::runtime_error(path + ": " + png.message);
}

} // namespace kelvaro::art
