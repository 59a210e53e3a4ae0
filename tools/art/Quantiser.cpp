/*
 * Finds palette indices by a linear scan of the whole table, while counting the lookups that had
 * no exact match.
 */
#include "Quantiser.h"

#include <limits>
#include <stdexcept>
#include <utility>

namespace kelvaro::art {

Quantiser::Quantiser(std::vector<BmpColor> palette)
    : m_palette(std::move(palette))
{
    // With at least one entry, the index 0 that nearest() starts from is valid.
    if (m_palette.empty())
        throw std::invalid_argument("a quantiser needs at least one colour");
}

std::uint32_t Quantiser::nearest(std::uint8_t red, std::uint8_t green, std::uint8_t blue) const
{
    std::uint32_t best = 0;
    int bestDistance = std::numeric_limits<int>::max();
    for (std::size_t i = 0; i < m_palette.size(); ++i) {
        const int dr = int { red } - m_palette[i].red;
        const int dg = int { green } - m_palette[i].green;
        const int db = int { blue } - m_palette[i].blue;
        // At most 3 * 255 * 255 = 195075, well within an int.
        const int distance = dr * dr + dg * dg + db * db;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = static_cast<std::uint32_t>(i);
        }
    }
    // Counts calls, not distinct colours: the same missing colour looked up twice adds two.
    if (bestDistance != 0)
        ++m_inexact;
    return best;
}

} // namespace kelvaro::art
