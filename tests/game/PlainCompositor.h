#pragma once

// The masked-sprite drawing of the scene done the plain way, one draw after the
// other over whole bitmaps: the reference that the game's SceneComposer, which
// composes row by row through sprite runs, must match pixel for pixel. A masked
// draw computes (beneath AND mask) OR image on every pixel, channel by channel;
// everything outside the destination (and outside the source pictures) is
// clipped away, so positions may lie anywhere.

#include <cstdint>

#include "game/Bitmap32.h"

namespace kelvaro {

class PlainCompositor {
public:
    static void fill(Bitmap32& target, std::uint32_t color);
    // Draws rows [sourceTop, sourceTop + height) of image through the same rows of
    // mask, width columns wide, with its top-left corner at (x, y) of target.
    static void drawMasked(Bitmap32& target, std::int32_t x, std::int32_t y, const Bitmap32& image,
        const Bitmap32& mask, std::int32_t sourceTop, std::int32_t width, std::int32_t height);
    // Copies source onto target at (0, 0), as far as both reach.
    static void copy(const Bitmap32& source, Bitmap32& target);
};

} // namespace kelvaro
