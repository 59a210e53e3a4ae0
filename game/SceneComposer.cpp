#include "game/SceneComposer.h"

#include <algorithm>
#include <cstring>

#include "game/SpriteRuns.h"

namespace kelvaro {

namespace {
void blend(std::uint32_t* __restrict out, const std::uint32_t* __restrict ink,
    const std::uint32_t* __restrict hole, std::int32_t count)
{
    for (std::int32_t column = 0; column < count; ++column)
        out[column] = (out[column] & hole[column]) | ink[column];
}
void paint(std::uint32_t* __restrict out, const std::uint32_t* __restrict ink, std::int32_t count)
{
    for (std::int32_t column = 0; column < count; ++column)
        out[column] |= ink[column];
}
// A colour whose four bytes are equal (white above all) is filled with the C
// library's memset, which uses the widest stores the processor has.
void fillPixels(std::uint32_t* out, std::int32_t count, std::uint32_t color)
{
    const auto byte = static_cast<std::uint8_t>(color);
    if (color == byte * 0x01010101U)
        std::memset(out, byte, static_cast<std::size_t>(count) * sizeof(std::uint32_t));
    else
        std::fill(out, out + count, color);
}
} // namespace

SceneComposer::SceneComposer()
{
    m_pending.reserve(pendingRoom);
    m_presented.reserve(pendingRoom);
}

void SceneComposer::resize(std::int32_t width, std::int32_t height)
{
    m_pending.clear();
    m_presented.clear();
    m_contentInScene = false;
    m_width = std::max(width, 0);
    m_height = std::max(height, 0);
    m_work = Bitmap32();
    m_row.assign(static_cast<std::size_t>(m_width), Bitmap32::white);
}

void SceneComposer::note(const Operation& operation)
{
    if (m_pending.size() == pendingRoom)
        image();
    m_pending.push_back(operation);
}

void SceneComposer::fill(std::uint32_t color)
{
    // A fill covers everything noted before it.
    m_pending.clear();
    Operation operation;
    operation.isFill = true;
    operation.color = color;
    operation.rowEnd = m_height;
    note(operation);
}

void SceneComposer::draw(std::int32_t x, std::int32_t y, const SpriteRuns& sprite, std::int32_t sourceTop,
    std::int32_t width, std::int32_t height)
{
    // Clip in 64 bits so that no position, however far off, can overflow.
    std::int64_t top = std::max<std::int64_t>(0, -static_cast<std::int64_t>(sourceTop));
    std::int64_t bottom
        = std::min<std::int64_t>(height, static_cast<std::int64_t>(sprite.height()) - sourceTop);
    std::int64_t left = std::max<std::int64_t>(0, -static_cast<std::int64_t>(x));
    std::int64_t right = std::min<std::int64_t>(width, sprite.width());
    top = std::max<std::int64_t>(top, -static_cast<std::int64_t>(y));
    bottom = std::min<std::int64_t>(bottom, static_cast<std::int64_t>(m_height) - y);
    right = std::min<std::int64_t>(right, static_cast<std::int64_t>(m_width) - x);
    if (left >= right || top >= bottom)
        return;
    Operation operation;
    operation.sprite = &sprite;
    operation.x = x;
    operation.sourceRowAtZero = sourceTop - y;
    operation.rowBegin = static_cast<std::int32_t>(y + top);
    operation.rowEnd = static_cast<std::int32_t>(y + bottom);
    operation.left = static_cast<std::int32_t>(left);
    operation.right = static_cast<std::int32_t>(right);
    note(operation);
}

void SceneComposer::applyRow(std::uint32_t* out, std::int32_t row) const
{
    for (const Operation& op : m_pending) {
        if (row < op.rowBegin || row >= op.rowEnd)
            continue;
        if (op.isFill) {
            fillPixels(out, m_width, op.color);
            continue;
        }
        const std::int32_t sourceRow = op.sourceRowAtZero + row;
        // Columns are source columns; the sprite's column c lands on out[op.x + c].
        // op.x may be negative, so the offset is added only to columns that are
        // on the row, never to the row's start on its own.
        const std::uint32_t* const ink = op.sprite->ink();
        const std::uint32_t* const holes = op.sprite->holes();
        for (const SpriteRuns::Run& run : op.sprite->row(sourceRow)) {
            const std::int32_t begin = std::max(run.begin, op.left);
            const std::int32_t end = std::min(run.end, op.right);
            if (begin >= end)
                continue;
            const std::int32_t skipped = begin - run.begin;
            switch (run.kind) {
            case SpriteRuns::Kind::Keep:
                break;
            case SpriteRuns::Kind::White:
                fillPixels(out + (op.x + begin), end - begin, Bitmap32::white);
                break;
            case SpriteRuns::Kind::Copy:
                std::memcpy(out + (op.x + begin), ink + run.inkAt + skipped,
                    static_cast<std::size_t>(end - begin) * sizeof(std::uint32_t));
                break;
            case SpriteRuns::Kind::Or:
                paint(out + (op.x + begin), ink + run.inkAt + skipped, end - begin);
                break;
            case SpriteRuns::Kind::Blend:
                blend(out + (op.x + begin), ink + run.inkAt + skipped, holes + run.holeAt + skipped,
                    end - begin);
                break;
            }
        }
    }
}

bool SceneComposer::present(Bitmap32& scene)
{
    const std::int32_t width = m_width;
    const auto rowBytes = static_cast<std::size_t>(width) * sizeof(std::uint32_t);
    if (scene.width() != width || scene.height() != m_height) {
        m_presented.clear();
        const Bitmap32& work = image();
        const std::int32_t rows = std::min(scene.height(), work.height());
        const auto bytes = static_cast<std::size_t>(std::min(scene.width(), width)) * sizeof(std::uint32_t);
        m_changed = {};
        for (std::int32_t row = 0; row < rows; ++row) {
            if (std::memcmp(scene.row(row), work.row(row), bytes) != 0) {
                std::memcpy(scene.row(row), work.row(row), bytes);
                noteChangedRow(row);
            }
        }
        return !m_changed.empty();
    }
    // The rows start from the fill when the operations begin with one, else from
    // the work image's content, which may be this very bitmap already.
    // Each row is composed in a small buffer that stays in the processor's
    // cache, then written out in one block copy, which streams to memory; the
    // rows above the first change are not written at all.
    const bool fresh = startsWithFill();
    // An idle tick (nothing moved) asks for exactly what the last one did.
    if (fresh && m_contentInScene && m_scene == &scene && m_pending == m_presented) {
        m_pending.clear();
        m_changed = {};
        return false;
    }
    std::uint32_t* const buffer = m_row.data();
    m_changed = {};
    // A work image still white, with nothing drawn on it (the start's first
    // present): every row is white, so each row of the scene is only checked
    // against white, pixel by pixel, and filled where it is not, rather than
    // composed and compared byte by byte.
    if (!fresh && !m_contentInScene && m_work.height() != m_height && m_pending.empty()) {
        for (std::int32_t row = 0; row < m_height; ++row) {
            std::uint32_t* const out = scene.row(row);
            if (std::all_of(out, out + width, [](std::uint32_t p) { return p == Bitmap32::white; }))
                continue;
            fillPixels(out, width, Bitmap32::white);
            noteChangedRow(row);
        }
        m_presented.clear();
        m_contentInScene = true;
        m_scene = &scene;
        return !m_changed.empty();
    }
    // The scene still holds what the last present's operations made of it, so
    // a row that the same operations cover now, in the same order, is already
    // right: only the rows that a moved or changed sprite touches are composed.
    const bool lastKnown = fresh && m_contentInScene && m_scene == &scene && !m_presented.empty();
    for (std::int32_t row = 0; row < m_height; ++row) {
        if (lastKnown && sameOperationsOnRow(row))
            continue;
        if (!fresh) {
            if (m_contentInScene)
                std::memcpy(buffer, m_scene->row(row), rowBytes);
            else if (m_work.height() == m_height)
                std::memcpy(buffer, m_work.row(row), rowBytes);
            else
                fillPixels(buffer, m_width, Bitmap32::white);
        }
        applyRow(buffer, row);
        // Only rows that differ are written, and they bound what the window
        // repaints: a blink changes a few rows of the scene, not all of them.
        if (std::memcmp(scene.row(row), buffer, rowBytes) != 0) {
            std::memcpy(scene.row(row), buffer, rowBytes);
            noteChangedRow(row);
        }
    }
    // Both vectors keep their room, so this allocates nothing.
    if (fresh)
        m_presented = m_pending;
    else
        m_presented.clear();
    m_pending.clear();
    m_contentInScene = true;
    m_scene = &scene;
    return !m_changed.empty();
}

bool SceneComposer::sameOnRow(const Operation& now, const Operation& last, std::int32_t row)
{
    if (now.isFill || last.isFill)
        return now.isFill == last.isFill && now.color == last.color;
    // The same sprite at the same columns, drawing a row of the same class:
    // another frame whose row here is the same draws the same pixels.
    return now.sprite == last.sprite && now.x == last.x && now.left == last.left && now.right == last.right
        && now.sprite->rowClass(now.sourceRowAtZero + row)
        == last.sprite->rowClass(last.sourceRowAtZero + row);
}

bool SceneComposer::sameOperationsOnRow(std::int32_t row) const
{
    const auto onRow = [row](const Operation& op) { return op.rowBegin <= row && row < op.rowEnd; };
    auto now = m_pending.begin();
    auto last = m_presented.begin();
    for (;;) {
        while (now != m_pending.end() && !onRow(*now))
            ++now;
        while (last != m_presented.end() && !onRow(*last))
            ++last;
        if (now == m_pending.end() || last == m_presented.end())
            return now == m_pending.end() && last == m_presented.end();
        if (!sameOnRow(*now, *last, row))
            return false;
        ++now;
        ++last;
    }
}

void SceneComposer::noteChangedRow(std::int32_t row)
{
    if (m_changed.empty())
        m_changed.begin = row;
    m_changed.end = row + 1;
}

const Bitmap32& SceneComposer::image() const
{
    if (m_work.width() != m_width || m_work.height() != m_height)
        m_work = Bitmap32(m_width, m_height);
    if (m_contentInScene) {
        std::memcpy(m_work.data(), m_scene->data(),
            static_cast<std::size_t>(m_work.width()) * m_work.height() * sizeof(std::uint32_t));
        m_contentInScene = false;
    }
    if (!m_pending.empty()) {
        for (std::int32_t row = 0; row < m_work.height(); ++row)
            applyRow(m_work.row(row), row);
        m_pending.clear();
    }
    return m_work;
}

} // namespace kelvaro
