/*
 * Writes a bitmap through libpng one row at a time, repacking each 32-bit pixel into three bytes.
 * Errors from libpng arrive in a callback that turns them into PngWriteError, and the file and the
 * libpng structs are held by objects whose destructors release them.
 */
#include "platform/headless/sim/PngWriter.h"

#include <cstdio>
#include <memory>
#include <png.h>
#include <vector>

namespace kelvaro {

namespace {
constexpr int bitDepth = 8;
constexpr int bytesPerPixel = 3;

struct FileCloser {
    // unique_ptr calls its deleter only for a non-null pointer, so fclose() never receives null.
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// libpng reports errors through a callback that must not return.
[[noreturn]] void raise(png_structp, png_const_charp message)
{
    throw PngWriteError(message);
}
// An empty handler keeps libpng from printing its warnings to standard error.
void ignoreWarning(png_structp, png_const_charp)
{
}

// Owns the write struct together with its info struct. Copying is barred because two owners would
// destroy the same pair twice.
class PngStruct {
public:
    PngStruct()
        : m_png(png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, raise, ignoreWarning))
    {
        if (m_png == nullptr)
            throw PngWriteError("Cannot create a PNG writer");
        m_info = png_create_info_struct(m_png);
        if (m_info == nullptr) {
            // A constructor that throws gets no destructor call, so the write struct must be
            // released here.
            png_destroy_write_struct(&m_png, nullptr);
            throw PngWriteError("Cannot create a PNG writer");
        }
    }
    ~PngStruct() { png_destroy_write_struct(&m_png, &m_info); }
    PngStruct(const PngStruct&) = delete;
    PngStruct& operator=(const PngStruct&) = delete;
    png_structp png() const { return m_png; }
    png_infop info() const { return m_info; }

private:
    png_structp m_png = nullptr;
    png_infop m_info = nullptr;
};
} // namespace

void writePng(const std::filesystem::path& file, const Bitmap32& bitmap)
{
    // Tested before the file is opened, so an empty bitmap neither creates a file nor truncates an
    // existing one.
    if (bitmap.width() <= 0 || bitmap.height() <= 0)
        throw PngWriteError("There is no picture to write to " + file.string());
    std::unique_ptr<std::FILE, FileCloser> out(std::fopen(file.c_str(), "wb"));
    if (!out)
        throw PngWriteError("Cannot create file " + file.string());
    // Declared after the file, so it is destroyed before the file is closed.
    PngStruct writer;
    png_init_io(writer.png(), out.get());
    png_set_IHDR(writer.png(), writer.info(), static_cast<png_uint_32>(bitmap.width()),
        static_cast<png_uint_32>(bitmap.height()), bitDepth, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
        PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(writer.png(), writer.info());
    std::vector<png_byte> row(static_cast<std::size_t>(bitmap.width()) * bytesPerPixel);
    for (std::int32_t y = 0; y < bitmap.height(); ++y) {
        const std::uint32_t* pixels = bitmap.row(y);
        for (std::int32_t x = 0; x < bitmap.width(); ++x) {
            // The pixel 0x00112233 gives the bytes 0x11, 0x22, 0x33; its top byte is dropped.
            const std::uint32_t p = pixels[x];
            row[static_cast<std::size_t>(x) * bytesPerPixel] = static_cast<png_byte>(p >> 16U);
            row[static_cast<std::size_t>(x) * bytesPerPixel + 1] = static_cast<png_byte>(p >> 8U);
            row[static_cast<std::size_t>(x) * bytesPerPixel + 2] = static_cast<png_byte>(p);
        }
        png_write_row(writer.png(), row.data());
    }
    png_write_end(writer.png(), nullptr);
    // The closer does not report a failed fclose(), so buffered bytes are pushed out here, where
    // an error can still be raised.
    if (std::fflush(out.get()) != 0)
        throw PngWriteError("Cannot write file " + file.string());
}

} // namespace kelvaro
