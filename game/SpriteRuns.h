#pragma once

// A masked picture pair cut, row by row, into runs that a masked draw treats
// alike: pixels that leave what lies beneath unchanged (white mask, black image),
// pixels that turn it white (white image), and pixels that need the full
// (beneath AND mask) OR image. Built once per pair at start-up; drawing through
// the runs gives exactly the pixels of the plain masked draw while reading and
// writing far less memory. This relies on the work image being opaque (alpha
// 0xFF everywhere), which it always is: it starts white and every picture is
// opaque.

#include <cstdint>
#include <span>
#include <vector>

#include "game/Bitmap32.h"

namespace kelvaro {

class SpriteRuns {
public:
    enum class Kind : std::uint8_t { Keep, White, Blend };
    struct Run {
        std::int32_t begin;
        std::int32_t end;
        Kind kind;
    };

    // Covers the columns and rows that both pictures have.
    SpriteRuns(const Bitmap32& image, const Bitmap32& mask);

    const Bitmap32& image() const { return *m_image; }
    const Bitmap32& mask() const { return *m_mask; }
    std::int32_t width() const { return m_width; }
    std::int32_t height() const { return m_height; }
    // The runs of a row, left to right, covering columns 0 to width() - 1.
    std::span<const Run> row(std::int32_t y) const
    {
        return { m_runs.data() + m_rowStarts[static_cast<std::size_t>(y)],
            m_runs.data() + m_rowStarts[static_cast<std::size_t>(y) + 1] };
    }

private:
    const Bitmap32* m_image;
    const Bitmap32* m_mask;
    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
    std::vector<Run> m_runs;
    // Row y's runs are m_runs[m_rowStarts[y], m_rowStarts[y + 1]).
    std::vector<std::uint32_t> m_rowStarts;
};

} // namespace kelvaro
