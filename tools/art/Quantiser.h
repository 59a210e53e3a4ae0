#pragma once

// Maps rendered colours onto a colour table: each colour goes to the nearest
// entry (squared distance in RGB), the lowest index winning a tie. No dithering,
// so flat areas of a table colour stay exactly that colour.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "resources/BmpFile.h"

namespace kelvaro::art {

class Quantiser {
public:
    explicit Quantiser(std::vector<BmpColor> palette);

    std::uint32_t nearest(std::uint8_t red, std::uint8_t green, std::uint8_t blue) const;
    // How many colours passed to nearest() were not exactly in the table.
    std::size_t inexactCount() const { return m_inexact; }
    const std::vector<BmpColor>& palette() const { return m_palette; }

private:
    std::vector<BmpColor> m_palette;
    mutable std::size_t m_inexact = 0;
};

} // namespace kelvaro::art
