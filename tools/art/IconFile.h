#pragma once

// Writes a Windows icon file holding one 16-colour image: the icon directory,
// one directory entry, then a BITMAPINFOHEADER of doubled height, the standard
// colour table, the 4-bit colour rows and an all-zero AND mask (no transparent
// pixels), rows bottom-up.

#include <cstdint>
#include <vector>

#include "resources/BmpFile.h"

namespace kelvaro::art {

// The image must be a 4-bit BmpImage no larger than 256 x 256.
std::vector<std::uint8_t> writeOpaqueIcon(const BmpImage& image);

} // namespace kelvaro::art
