#pragma once

// The masked-sprite drawing of the scene on 32-bit bitmaps. A masked draw
// computes (beneath AND mask) OR image on every pixel, channel by channel, in one
// pass; everything outside the destination (and outside the source pictures) is
// clipped away, so positions may lie anywhere.

#include <cstdint>

#include "game/Bitmap32.h"

namespace kelvaro {

class SpriteRuns;

class Compositor {
public:
    static void fill(Bitmap32& target, std::uint32_t color);
    // Draws rows [sourceTop, sourceTop + height) of image through the same rows of
    // mask, width columns wide, with its top-left corner at (x, y) of target.
    static void drawMasked(Bitmap32& target, std::int32_t x, std::int32_t y, const Bitmap32& image,
        const Bitmap32& mask, std::int32_t sourceTop, std::int32_t width, std::int32_t height);
    // The same draw of the pair that the runs were cut from, through its runs.
    static void drawMasked(Bitmap32& target, std::int32_t x, std::int32_t y, const SpriteRuns& runs,
        std::int32_t sourceTop, std::int32_t width, std::int32_t height);
    // Copies source onto target at (0, 0), as far as both reach.
    static void copy(const Bitmap32& source, Bitmap32& target);
};

} // namespace kelvaro
