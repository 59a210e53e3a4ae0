// Feeds arbitrary bytes to the BMP reader. Bad input must end in a BmpError;
// whatever is accepted must survive a write and a second read unchanged, and
// every one of its pixels must have a colour.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "resources/BmpFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    kelvaro::BmpImage image;
    try {
        image = kelvaro::readBmp(std::span<const std::uint8_t>(data, size));
    } catch (const kelvaro::BmpError&) {
        return 0;
    }
    const kelvaro::BmpImage back = kelvaro::readBmp(kelvaro::writeBmp(image));
    if (!(back == image))
        std::abort();
    for (std::int32_t y = 0; y < image.height; ++y)
        for (std::int32_t x = 0; x < image.width; ++x)
            static_cast<void>(image.rgbAt(x, y));
    return 0;
}
