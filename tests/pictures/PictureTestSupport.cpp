/*
 * Loads asset files whole for the picture tests, either as raw bytes or parsed into a BMP image,
 * and reads little-endian fields at a given offset of such bytes.
 */
#include "PictureTestSupport.h"
#include "bytes/LittleEndian.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace kelvaro::test {

std::vector<std::uint8_t> assetBytes(const std::string& relativePath)
{
    const std::string path = std::string(KELVARO_ASSETS_DIR) + "/" + relativePath;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot open " + path);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

BmpImage assetBmp(const std::string& relativePath)
{
    return readBmp(assetBytes(relativePath));
}

std::uint16_t le16(const std::vector<std::uint8_t>& bytes, std::size_t offset)
{
    // at() raises for bytes past the end.
    static_cast<void>(bytes.at(offset + 1));
    return littleEndian::read16(bytes.data() + offset);
}

std::uint32_t le32(const std::vector<std::uint8_t>& bytes, std::size_t offset)
{
    // Checking the last of the four bytes covers them all: offset 6 in a 10-byte file touches
    // index 9 and just fits.
    static_cast<void>(bytes.at(offset + 3));
    return littleEndian::read32(bytes.data() + offset);
}

} // namespace kelvaro::test
