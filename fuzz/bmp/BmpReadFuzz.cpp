// Feeds arbitrary bytes to the BMP reader and the row decoder. Bad input must
// end in a BmpError; whatever is accepted must survive a write and a second
// read unchanged, every one of its pixels must have a colour, and the row
// decoder must accept exactly the files the reader accepts, with the same colours.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "resources/BmpFile.h"

namespace {
// The file's rows through the row decoder; false when it refuses them.
bool rowsMatch(std::span<const std::uint8_t> file, const kelvaro::BmpImage* image)
{
    std::vector<std::uint32_t> row;
    try {
        const kelvaro::BmpRows rows = kelvaro::viewBmp(file);
        row.resize(static_cast<std::size_t>(rows.width));
        for (std::int32_t y = 0; y < rows.height; ++y) {
            rows.decodeRow(y, row.data(), 0);
            if (image != nullptr)
                for (std::int32_t x = 0; x < rows.width; ++x)
                    if (row[static_cast<std::size_t>(x)] != image->rgbAt(x, y))
                        std::abort();
        }
    } catch (const kelvaro::BmpError&) {
        return false;
    }
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> file(data, size);
    kelvaro::BmpImage image;
    try {
        image = kelvaro::readBmp(file);
    } catch (const kelvaro::BmpError&) {
        if (rowsMatch(file, nullptr))
            std::abort();
        return 0;
    }
    const kelvaro::BmpImage back = kelvaro::readBmp(kelvaro::writeBmp(image));
    if (!(back == image))
        std::abort();
    for (std::int32_t y = 0; y < image.height; ++y)
        for (std::int32_t x = 0; x < image.width; ++x)
            static_cast<void>(image.rgbAt(x, y));
    if (!rowsMatch(file, &image))
        std::abort();
    return 0;
}
