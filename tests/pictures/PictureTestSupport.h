#pragma once

// Small helpers shared by the picture tests: reading committed asset files and
// little-endian fields of raw file bytes.

#include <cstdint>
#include <string>
#include <vector>

#include "resources/BmpFile.h"

namespace kelvaro::test {

// The bytes of a file under the project's assets folder; throws when it is missing.
std::vector<std::uint8_t> assetBytes(const std::string& relativePath);
BmpImage assetBmp(const std::string& relativePath);

std::uint16_t le16(const std::vector<std::uint8_t>& bytes, std::size_t offset);
std::uint32_t le32(const std::vector<std::uint8_t>& bytes, std::size_t offset);

inline constexpr std::uint32_t rgbBlack = 0x000000;
inline constexpr std::uint32_t rgbWhite = 0xFFFFFF;

} // namespace kelvaro::test
