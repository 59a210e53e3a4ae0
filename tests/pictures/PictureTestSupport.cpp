#include "PictureTestSupport.h"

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
    return static_cast<std::uint16_t>(bytes.at(offset) | (bytes.at(offset + 1) << 8));
}

std::uint32_t le32(const std::vector<std::uint8_t>& bytes, std::size_t offset)
{
    return le16(bytes, offset) | (static_cast<std::uint32_t>(le16(bytes, offset + 2)) << 16);
}

} // namespace kelvaro::test
