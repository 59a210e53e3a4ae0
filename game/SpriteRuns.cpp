#include "game/SpriteRuns.h"

#include <algorithm>

namespace kelvaro {

namespace {
constexpr std::uint32_t transparentMask = 0xFFFFFFFFU;
constexpr std::uint32_t noInk = Bitmap32::black;
// Keep and White runs shorter than this are blended with their neighbours.
constexpr std::int32_t shortestSeparateRun = 32;

SpriteRuns::Kind kindOf(std::uint32_t image, std::uint32_t mask)
{
    if (image == Bitmap32::white)
        return SpriteRuns::Kind::White;
    if (mask == transparentMask && image == noInk)
        return SpriteRuns::Kind::Keep;
    return SpriteRuns::Kind::Blend;
}
} // namespace

SpriteRuns::SpriteRuns(const Bitmap32& image, const Bitmap32& mask)
    : m_image(&image)
    , m_mask(&mask)
    , m_width(std::min(image.width(), mask.width()))
    , m_height(std::min(image.height(), mask.height()))
{
    m_rowStarts.reserve(static_cast<std::size_t>(m_height) + 1);
    for (std::int32_t y = 0; y < m_height; ++y) {
        m_rowStarts.push_back(static_cast<std::uint32_t>(m_runs.size()));
        const std::uint32_t* ink = image.row(y);
        const std::uint32_t* hole = mask.row(y);
        std::int32_t x = 0;
        while (x < m_width) {
            Kind kind = kindOf(ink[x], hole[x]);
            std::int32_t end = x + 1;
            while (end < m_width && kindOf(ink[end], hole[end]) == kind)
                ++end;
            // A short run costs more to treat apart than to blend: blending gives
            // the same pixels there too.
            if (end - x < shortestSeparateRun)
                kind = Kind::Blend;
            const bool extendsLast = m_runs.size() > m_rowStarts.back() && m_runs.back().kind == kind;
            if (extendsLast)
                m_runs.back().end = end;
            else
                m_runs.push_back({ x, end, kind });
            x = end;
        }
    }
    m_rowStarts.push_back(static_cast<std::uint32_t>(m_runs.size()));
}

} // namespace kelvaro
