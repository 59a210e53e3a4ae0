/*
 * Allocates width times height pixels, all set to fill; a zero or negative side gives an empty
 * bitmap.
 */
#include "game/Bitmap32.h"

namespace kelvaro {

Bitmap32::Bitmap32(std::int32_t width, std::int32_t height, std::uint32_t fill)
    : m_width(width > 0 ? width : 0)
    , m_height(height > 0 ? height : 0)
    , m_pixels(static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height), fill)
{
}

} // namespace kelvaro
