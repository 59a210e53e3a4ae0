#include "game/ScenePictures.h"

#include <algorithm>
#include <string>

namespace kelvaro {

namespace {
constexpr std::string_view bitmapType = "BITMAP";
constexpr std::uint32_t opaque = 0xFF000000U;

// The order must match the Picture enumerators, whose values are the indexes: imgRat is 8, and
// names[8] is "imgRat".
constexpr std::string_view names[pictureCount] = {
    "imgDragon1", "mskDragon1", "imgDragon2", "mskDragon2", "imgDragon3", "mskDragon3", //
    "imgDragon4", "mskDragon4", "imgRat", "mskRat", "imgWizard1", "mskWizard1", //
    "imgWizard2", "mskWizard2", "imgCage", "mskCage", "imgchain", "mskChain", //
};
} // namespace

std::string_view pictureName(Picture picture)
{
    return names[static_cast<std::size_t>(picture)];
}

ScenePictures::Release::~Release()
{
    // Slots the constructor never reached still have handle 0 and a null module, so they are
    // skipped.
    if (handle != 0)
        module->freeResource(handle);
}

ScenePictures::ScenePictures(const ResourceModule& module)
{
    for (std::size_t i = 0; i < pictureCount; ++i) {
        const ResourceHandle found = module.findResource(names[i], bitmapType);
        const ResourceHandle loaded = found != 0 ? module.loadResource(found) : 0;
        if (loaded == 0)
            throw EResNotFound("Picture " + std::string(names[i]) + " not found");
        // Held from here on, so that it is released also when a later picture fails.
        m_loaded[i].module = &module;
        m_loaded[i].handle = loaded;
        // Only the headers are checked here; the pixels are put in place
        // (unpacked, in the page's module) when the picture is first drawn.
        m_rows[i] = viewBmp(module.lockResourceHeaders(loaded));
        m_pictures[i] = { static_cast<Picture>(i), m_rows[i].width, m_rows[i].height };
    }
    m_filesRead = true;
}

void ScenePictures::setAsideFilesRead() const
{
    if (!m_filesRead)
        return;
    // Reading a picture brought in the pages around it too, of its
    // neighbours as well, as the system maps a file's pages in groups; none is
    // read again until a pair not yet drawn is.
    for (const Release& loaded : m_loaded)
        loaded.module->setAside(loaded.handle);
    m_filesRead = false;
}

ScenePictures::~ScenePictures() = default;

const BmpRows& ScenePictures::pixelsOf(Picture picture) const
{
    const std::size_t i = static_cast<std::size_t>(picture);
    // The lock puts the pixels in place where the rows' view points; they are
    // the same bytes the headers were read from, so the view holds.
    m_loaded[i].module->lockResource(m_loaded[i].handle);
    return m_rows[i];
}

const SpriteRuns& ScenePictures::runsFor(const ScenePicture& image, const ScenePicture& mask) const
{
    for (const Decoded& decoded : m_runs)
        if (decoded.image == image.picture && decoded.mask == mask.picture)
            return *decoded.runs;
    const BmpRows& ink = pixelsOf(image.picture);
    const BmpRows& hole = pixelsOf(mask.picture);
    // The pair covers what both pictures have; the rows decode at full width into
    // room of their own, then the runs take the columns they cover.
    std::vector<std::uint32_t> inkRow(static_cast<std::size_t>(ink.width));
    std::vector<std::uint32_t> holeRow(static_cast<std::size_t>(hole.width));
    const std::int32_t width = std::min(ink.width, hole.width);
    auto runs = std::make_unique<SpriteRuns>(width, std::min(ink.height, hole.height),
        [&](std::int32_t y, std::uint32_t* inkOut, std::uint32_t* holeOut) {
            ink.decodeRow(y, inkRow.data(), opaque);
            hole.decodeRow(y, holeRow.data(), opaque);
            std::copy_n(inkRow.data(), width, inkOut);
            std::copy_n(holeRow.data(), width, holeOut);
        });
    m_runs.push_back({ image.picture, mask.picture, std::move(runs) });
    // The runs hold all the pair draws from, so its files are not read again.
    m_filesRead = true;
    return *m_runs.back().runs;
}

Bitmap32 ScenePictures::decode(Picture picture) const
{
    const BmpRows& rows = pixelsOf(picture);
    Bitmap32 bitmap(rows.width, rows.height);
    for (std::int32_t y = 0; y < rows.height; ++y)
        rows.decodeRow(y, bitmap.row(y), opaque);
    m_filesRead = true;
    return bitmap;
}

// Counts the cached runs only, so it is 0 until runsFor first succeeds.
std::size_t ScenePictures::decodedBytes() const
{
    std::size_t bytes = 0;
    for (const Decoded& decoded : m_runs)
        bytes += decoded.runs->bytes();
    return bytes;
}

} // namespace kelvaro
