#pragma once

// A masked picture pair in the compact form the compositor draws from: each row
// cut into runs that a masked draw treats alike, holding only the pixels a run
// needs. The masked draw is (beneath AND mask) OR image; with a white mask it is
// beneath OR image, with a black one the image alone. So a run under a white
// mask keeps only its image pixels (Or), or none at all where the image is
// black throughout (Keep: beneath stays) or white throughout (White); a run
// under a black mask keeps only its image pixels (Copy); only short runs and a
// mask of other colours keep the mask's pixels too (Blend). Drawing through the
// runs gives exactly the pixels of the plain masked draw. This relies on the
// work image being opaque (alpha 0xFF everywhere), which it always is: it
// starts white and every picture is opaque.

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "game/Bitmap32.h"

namespace kelvaro {

class SpriteRuns {
public:
    enum class Kind : std::uint8_t { Keep, White, Copy, Or, Blend };
    struct Run {
        std::int32_t begin;
        std::int32_t end;
        Kind kind;
        // Where the run's image pixels (Copy, Or, Blend) and mask pixels (Blend)
        // begin in ink() and holes(); 0 for a run that keeps none.
        std::uint32_t inkAt;
        std::uint32_t holeAt;
    };

    // Writes row y's image and mask pixels (0xFFRRGGBB, width of each) into ink and hole.
    using RowSource = std::function<void(std::int32_t y, std::uint32_t* ink, std::uint32_t* hole)>;

    SpriteRuns(std::int32_t width, std::int32_t height, const RowSource& rows);
    // Covers the columns and rows that both pictures have.
    SpriteRuns(const Bitmap32& image, const Bitmap32& mask);

    std::int32_t width() const { return m_width; }
    std::int32_t height() const { return m_height; }
    // The runs of a row, left to right, covering columns 0 to width() - 1.
    std::span<const Run> row(std::int32_t y) const
    {
        const RowRuns& runs = m_rows[static_cast<std::size_t>(y)];
        return { m_runs.data() + runs.first, runs.count };
    }
    // The first row whose runs and pixels are exactly those of row y: two rows
    // of one class draw the same pixels wherever they are drawn, so a scene
    // row drawn from either needs no composing again when the other replaces
    // it (a blink changes a few rows of a frame; the others stay as they were).
    // A row of another row's class is that row's runs and pixels, held once.
    std::int32_t rowClass(std::int32_t y) const { return m_rowClasses[static_cast<std::size_t>(y)]; }
    const std::uint32_t* ink() const { return m_ink.data(); }
    const std::uint32_t* holes() const { return m_holes.data(); }
    // The memory the runs and their pixels take.
    std::size_t bytes() const;

private:
    // Where a row's runs are in m_runs.
    struct RowRuns {
        std::uint32_t first = 0;
        std::uint32_t count = 0;
    };

    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
    // The runs of every row that is the first of its class, row after row.
    std::vector<Run> m_runs;
    // One entry a row; a row of an earlier row's class has that row's entry,
    // so the strip's frames, which differ in a few rows, hold the rest once.
    std::vector<RowRuns> m_rows;
    // The image pixels of every Copy, Or and Blend run, and the mask pixels of every
    // Blend run, each run's stretch contiguous, in the order of the runs.
    std::vector<std::uint32_t> m_ink;
    std::vector<std::uint32_t> m_holes;
    // One entry a row: rowClass(y) <= y, and rowClass(rowClass(y)) == rowClass(y).
    std::vector<std::int32_t> m_rowClasses;

    bool sameRows(std::int32_t a, std::int32_t b) const;
    std::uint64_t hashOfRow(std::int32_t y) const;
};

} // namespace kelvaro
