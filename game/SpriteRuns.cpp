/*
 * Cuts each row of an image and mask pair into runs and stores identical rows once. The main
 * constructor pulls rows one at a time from a callback, sorts each pixel pair with kindOf, and
 * folds short runs into more general kinds. It then appends the row to the shared run and pixel
 * arrays, where hashOfRow narrows the search for an equal earlier row and sameRows decides. A
 * duplicate is cut off the arrays again, so the order of append, compare and truncate matters.
 */
#include "game/SpriteRuns.h"

#include <algorithm>
#include <unordered_map>

namespace kelvaro {

namespace {
constexpr std::uint32_t transparentMask = Bitmap32::white;
constexpr std::uint32_t opaqueMask = Bitmap32::black;
constexpr std::uint32_t noInk = Bitmap32::black;
// Keep and White runs shorter than this are drawn as Or runs, which give the
// same pixels there: a black image pixel ORed leaves what is beneath, a white
// one turns it white.
constexpr std::int32_t shortestSeparateRun = 16;
// Copy and Or runs shorter than this cost more to treat apart than to blend.
constexpr std::int32_t shortestPlainRun = 8;

using Kind = SpriteRuns::Kind;

// The mask decides first, and the image's colour counts only under a white mask: a white image
// pixel under a black mask is Copy, not White. Whole 32-bit values are compared, so alpha takes
// part too.
Kind kindOf(std::uint32_t image, std::uint32_t mask)
{
    if (mask == opaqueMask)
        return Kind::Copy;
    if (mask != transparentMask)
        return Kind::Blend;
    if (image == Bitmap32::white)
        return Kind::White;
    if (image == noInk)
        return Kind::Keep;
    return Kind::Or;
}

// Joins neighbouring runs of one kind.
void mergeAlike(std::vector<SpriteRuns::Run>& runs)
{
    // kept is the write position and never passes i, so no run is overwritten before it is read.
    // Extending only the end relies on neighbours touching: Or 0-5, Or 5-9, Copy 9-20 becomes Or
    // 0-9, Copy 9-20.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        if (kept > 0 && runs[kept - 1].kind == runs[i].kind)
            runs[kept - 1].end = runs[i].end;
        else
            runs[kept++] = runs[i];
    }
    runs.resize(kept);
}

// Turns every run of a kind that is shorter than a length into another kind.
void demoteShort(std::vector<SpriteRuns::Run>& runs, Kind from, Kind to, std::int32_t shortest)
{
    for (SpriteRuns::Run& run : runs)
        if (run.kind == from && run.end - run.begin < shortest)
            run.kind = to;
}
} // namespace

SpriteRuns::SpriteRuns(std::int32_t width, std::int32_t height, const RowSource& rows)
    : m_width(std::max(width, 0))
    , m_height(std::max(height, 0))
{
    std::vector<std::uint32_t> ink(static_cast<std::size_t>(m_width));
    std::vector<std::uint32_t> hole(static_cast<std::size_t>(m_width));
    std::vector<Run> line;
    m_rows.resize(static_cast<std::size_t>(m_height));
    m_rowClasses.resize(static_cast<std::size_t>(m_height));
    // Rows are grouped by a hash of what they draw, and a row joins the first
    // earlier row of its group that is exactly the same.
    std::unordered_map<std::uint64_t, std::vector<std::int32_t>> byHash;
    for (std::int32_t y = 0; y < m_height; ++y) {
        rows(y, ink.data(), hole.data());
        line.clear();
        for (std::int32_t x = 0; x < m_width;) {
            const Kind kind = kindOf(ink[x], hole[x]);
            std::int32_t end = x + 1;
            while (end < m_width && kindOf(ink[end], hole[end]) == kind)
                ++end;
            // The pixel offsets stay 0 for now, since the run may still change kind or be joined
            // to its neighbour.
            line.push_back({ x, end, kind, 0, 0 });
            x = end;
        }
        // Merging comes before the second round of demotion so that joined Or stretches are
        // measured whole: Keep 0-6 and Or 6-10 become one Or run of 10 and stay Or, while apart
        // both would fall below 8 and turn into Blend.
        demoteShort(line, Kind::Keep, Kind::Or, shortestSeparateRun);
        demoteShort(line, Kind::White, Kind::Or, shortestSeparateRun);
        mergeAlike(line);
        // Blend can stand in for either kind because it applies the stored mask as well as the
        // image. A Copy of 3 next to an Or of 5 ends as one Blend of 8.
        demoteShort(line, Kind::Copy, Kind::Blend, shortestPlainRun);
        demoteShort(line, Kind::Or, Kind::Blend, shortestPlainRun);
        mergeAlike(line);
        // The row is kept with the pixels each run needs, then given up again
        // if an earlier row draws exactly the same.
        const std::size_t runsBefore = m_runs.size();
        const std::size_t inkBefore = m_ink.size();
        const std::size_t holesBefore = m_holes.size();
        for (Run& run : line) {
            if (run.kind == Kind::Copy || run.kind == Kind::Or || run.kind == Kind::Blend) {
                run.inkAt = static_cast<std::uint32_t>(m_ink.size());
                m_ink.insert(m_ink.end(), ink.begin() + run.begin, ink.begin() + run.end);
            }
            if (run.kind == Kind::Blend) {
                run.holeAt = static_cast<std::uint32_t>(m_holes.size());
                m_holes.insert(m_holes.end(), hole.begin() + run.begin, hole.begin() + run.end);
            }
            m_runs.push_back(run);
        }
        const auto index = static_cast<std::size_t>(y);
        // Set before hashing and comparing, because hashOfRow and sameRows reach the row's runs
        // through this entry.
        m_rows[index] = { static_cast<std::uint32_t>(runsBefore), static_cast<std::uint32_t>(line.size()) };
        std::vector<std::int32_t>& group = byHash[hashOfRow(y)];
        std::int32_t found = y;
        // The group lists only rows that are first of their class, so a match gives the class
        // directly. Different rows sharing a hash merely make the list longer.
        for (std::int32_t earlier : group)
            if (sameRows(earlier, y)) {
                found = earlier;
                break;
            }
        m_rowClasses[index] = found;
        if (found == y) {
            group.push_back(y);
            continue;
        }
        // The earlier row's data lies wholly before the sizes noted above, so truncating removes
        // just this row's copy.
        m_rows[index] = m_rows[static_cast<std::size_t>(found)];
        m_runs.resize(runsBefore);
        m_ink.resize(inkBefore);
        m_holes.resize(holesBefore);
    }
    m_runs.shrink_to_fit();
    m_ink.shrink_to_fit();
    m_holes.shrink_to_fit();
}

// Compares pixel contents, not offsets: while both rows are stored, equal rows have their pixels
// at different places.
bool SpriteRuns::sameRows(std::int32_t a, std::int32_t b) const
{
    const auto first = row(a);
    const auto second = row(b);
    if (first.size() != second.size())
        return false;
    for (std::size_t i = 0; i < first.size(); ++i) {
        const Run& x = first[i];
        const Run& y = second[i];
        if (x.begin != y.begin || x.end != y.end || x.kind != y.kind)
            return false;
        const auto length = static_cast<std::size_t>(x.end - x.begin);
        const bool hasInk = x.kind == Kind::Copy || x.kind == Kind::Or || x.kind == Kind::Blend;
        if (hasInk && !std::equal(ink() + x.inkAt, ink() + x.inkAt + length, ink() + y.inkAt))
            return false;
        if (x.kind == Kind::Blend
            && !std::equal(holes() + x.holeAt, holes() + x.holeAt + length, holes() + y.holeAt))
            return false;
    }
    return true;
}

// Mixes in what sameRows compares and leaves out inkAt and holeAt, which would give equal rows
// different hashes and keep duplicates from being found.
std::uint64_t SpriteRuns::hashOfRow(std::int32_t y) const
{
    std::uint64_t hash = 14695981039346656037ULL;
    const auto mix = [&hash](std::uint64_t value) { hash = (hash ^ value) * 1099511628211ULL; };
    for (const Run& run : row(y)) {
        mix(static_cast<std::uint64_t>(run.begin) << 32 | static_cast<std::uint32_t>(run.end));
        mix(static_cast<std::uint64_t>(run.kind));
        const auto length = static_cast<std::size_t>(run.end - run.begin);
        if (run.kind == Kind::Copy || run.kind == Kind::Or || run.kind == Kind::Blend)
            for (std::size_t i = 0; i < length; ++i)
                mix(ink()[run.inkAt + i]);
        if (run.kind == Kind::Blend)
            for (std::size_t i = 0; i < length; ++i)
                mix(holes()[run.holeAt + i]);
    }
    return hash;
}

SpriteRuns::SpriteRuns(const Bitmap32& image, const Bitmap32& mask)
    : SpriteRuns(std::min(image.width(), mask.width()), std::min(image.height(), mask.height()),
        [&](std::int32_t y, std::uint32_t* ink, std::uint32_t* hole) {
            // The row buffers are as wide as the narrower picture, so copying a wider one in full
            // would run past their end.
            const auto count = static_cast<std::size_t>(std::min(image.width(), mask.width()));
            std::copy_n(image.row(y), count, ink);
            std::copy_n(mask.row(y), count, hole);
        })
{
}

std::size_t SpriteRuns::bytes() const
{
    return m_runs.size() * sizeof(Run) + m_rows.size() * sizeof(RowRuns)
        + (m_ink.size() + m_holes.size()) * sizeof(std::uint32_t)
        + m_rowClasses.size() * sizeof(std::int32_t);
}

} // namespace kelvaro
