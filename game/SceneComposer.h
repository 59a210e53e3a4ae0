#pragma once

// The work image and the way a tick's drawing reaches it. The clear and the
// masked draws of a tick are noted as they are asked for and carried out
// together when the work image is presented: row by row, every noted operation
// in its order, straight into the scene image's row. Every pixel goes through
// exactly the operations, in exactly the order, that drawing them one after the
// other would apply, so the pictures are the same; only the memory traffic is
// far less. After a present the work image's content is the scene image's, so
// it is only written out into its own bitmap when someone reads it (or when
// too many operations are pending). Nothing is allocated per tick: the list of
// noted operations keeps its room.

#include <cstdint>
#include <vector>

#include "game/Bitmap32.h"
#include "game/RowSpan.h"

namespace kelvaro {

class SpriteRuns;

class SceneComposer {
public:
    SceneComposer();

    // A new work image of that size, white.
    void resize(std::int32_t width, std::int32_t height);
    void fill(std::uint32_t color);
    // Rows [sourceTop, sourceTop + height) of a picture pair's image through the
    // same rows of its mask, width columns wide, with the top-left corner at
    // (x, y). Clipped to the work image and to the pair. The pair must stay
    // unchanged until the next present or image().
    void draw(std::int32_t x, std::int32_t y, const SpriteRuns& sprite, std::int32_t sourceTop,
        std::int32_t width, std::int32_t height);
    // Carries out what is pending and copies the work image onto the scene image
    // (of another size, what fits). Returns whether any pixel of the scene changed.
    // Nothing but present may write the scene image.
    bool present(Bitmap32& scene);
    // The rows of the scene image that the last present changed, from the first
    // to the last that differs (empty when it changed nothing), so that a
    // window need repaint only those.
    RowSpan changedRows() const { return m_changed; }
    std::int32_t width() const { return m_width; }
    std::int32_t height() const { return m_height; }
    // The work image with everything asked for so far carried out.
    const Bitmap32& image() const;

private:
    struct Operation {
        bool isFill = false;
        std::uint32_t color = 0;
        const SpriteRuns* sprite = nullptr;
        // The destination's left column and the source row of the destination's row 0.
        std::int32_t x = 0;
        std::int32_t sourceRowAtZero = 0;
        // Destination rows [rowBegin, rowEnd); source columns [left, right).
        std::int32_t rowBegin = 0;
        std::int32_t rowEnd = 0;
        std::int32_t left = 0;
        std::int32_t right = 0;
        friend bool operator==(const Operation&, const Operation&) = default;
    };

    void note(const Operation& operation);
    // Whether the operations that cover the row are, in order, the same now as
    // at the last present.
    bool sameOperationsOnRow(std::int32_t row) const;
    // Whether two operations that both cover the row draw the same pixels on it.
    static bool sameOnRow(const Operation& now, const Operation& last, std::int32_t row);
    // Widens m_changed to take in a row written by present; rows come in order.
    void noteChangedRow(std::int32_t row);
    // Carries out the pending operations on one row of the work image's content.
    void applyRow(std::uint32_t* out, std::int32_t row) const;
    bool startsWithFill() const { return !m_pending.empty() && m_pending.front().isFill; }

    // Pending operations never exceed this many; more are carried out at once.
    static constexpr std::size_t pendingRoom = 32;

    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
    // The work image's own pixels, made only when someone reads them (image());
    // until then, and while m_contentInScene is false, the work image is white,
    // as a new one is. Once made, it has m_width x m_height pixels.
    mutable Bitmap32 m_work;
    mutable std::vector<Operation> m_pending;
    // While set, the work image's content (before the pending operations) is that
    // of the scene bitmap last presented to, and m_work's own pixels are stale.
    mutable bool m_contentInScene = false;
    mutable const Bitmap32* m_scene = nullptr;
    // The operations of the last present, when they began with a fill: the
    // scene it wrote is then a function of them alone (the pictures never
    // change), so the same operations again onto the same, untouched scene give
    // the same pixels and need not be carried out. Empty when that is not known.
    std::vector<Operation> m_presented;
    // One row of the work image's width, where present composes.
    std::vector<std::uint32_t> m_row;
    // Within the scene image's rows; empty after a present that changed nothing.
    RowSpan m_changed;
};

} // namespace kelvaro
