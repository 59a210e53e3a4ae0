/*
 * Builds a one-image icon in memory by reusing the bytes writeBmp produces. The file header is
 * dropped, two header fields are patched and a zeroed mask is appended. The result goes behind a
 * directory and entry whose sizes depend on that finished block, so the block must be complete
 * first.
 */
#include "IconFile.h"
#include "bytes/LittleEndian.h"

#include <stdexcept>

namespace kelvaro::art {

namespace {

constexpr std::size_t bmpFileHeaderSize = 14;
constexpr std::size_t infoHeightOffset = 8;
constexpr std::size_t infoImageSizeOffset = 20;
constexpr std::size_t directorySize = 6;
constexpr std::size_t entrySize = 16;
constexpr std::int32_t maxIconSide = 256;
constexpr std::uint16_t iconType = 1;

void put16(std::vector<std::uint8_t>& out, std::uint16_t value)
{
    littleEndian::append16(out, value);
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    littleEndian::append32(out, value);
}

// Overwrites four bytes already in the buffer, so offset + 4 must not pass its end.
void patch32(std::vector<std::uint8_t>& out, std::size_t offset, std::uint32_t value)
{
    littleEndian::write32(out.data() + offset, value);
}

} // namespace

std::vector<std::uint8_t> writeOpaqueIcon(const BmpImage& image)
{
    if (image.bitsPerPixel != 4 || image.width > maxIconSide || image.height > maxIconSide)
        throw std::invalid_argument("an icon image must be 4-bit and at most 256 pixels square");
    const std::vector<std::uint8_t> bmp = writeBmp(image);
    // An icon image is the BMP without its file header; its height counts the
    // colour rows and the AND mask rows together.
    std::vector<std::uint8_t> dib(bmp.begin() + bmpFileHeaderSize, bmp.end());
    // Mask rows hold one bit per pixel, padded to 32 bits: a width of 48 gives 79 / 32 = 2 words,
    // or 8 bytes.
    const std::size_t maskStride = (static_cast<std::size_t>(image.width) + 31) / 32 * 4;
    const std::size_t maskSize = maskStride * static_cast<std::size_t>(image.height);
    // Taken before the resize below, while the block still holds just the 40-byte header, the
    // palette and the colour rows.
    const std::size_t colourSize = dib.size() - 40 - image.palette.size() * 4;
    patch32(dib, infoHeightOffset, static_cast<std::uint32_t>(image.height * 2));
    patch32(dib, infoImageSizeOffset, static_cast<std::uint32_t>(colourSize + maskSize));
    dib.resize(dib.size() + maskSize, 0);

    std::vector<std::uint8_t> out;
    put16(out, 0);
    put16(out, iconType);
    put16(out, 1);
    // The side fields are single bytes, so 256 does not fit and the format stores it as 0.
    out.push_back(static_cast<std::uint8_t>(image.width == maxIconSide ? 0 : image.width));
    out.push_back(static_cast<std::uint8_t>(image.height == maxIconSide ? 0 : image.height));
    out.push_back(static_cast<std::uint8_t>(image.palette.size()));
    out.push_back(0);
    put16(out, 1);
    put16(out, image.bitsPerPixel);
    put32(out, static_cast<std::uint32_t>(dib.size()));
    // The image data starts right after the directory and its one entry, at byte 6 + 16 = 22.
    put32(out, static_cast<std::uint32_t>(directorySize + entrySize));
    out.insert(out.end(), dib.begin(), dib.end());
    return out;
}

} // namespace kelvaro::art
