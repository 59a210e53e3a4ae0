#include "game/ScenePictures.h"

#include <string>

#include "resources/BmpFile.h"
#include "resources/Resources.h"

namespace kelvaro {

namespace {
constexpr std::string_view bitmapType = "BITMAP";
constexpr std::uint32_t opaque = 0xFF000000U;

constexpr std::string_view names[pictureCount] = {
    "imgDragon1", "mskDragon1", "imgDragon2", "mskDragon2", "imgDragon3", "mskDragon3", //
    "imgDragon4", "mskDragon4", "imgRat", "mskRat", "imgWizard1", "mskWizard1", //
    "imgWizard2", "mskWizard2", "imgCage", "mskCage", "imgchain", "mskChain", //
};

Bitmap32 toBitmap32(const BmpImage& picture)
{
    Bitmap32 bitmap(picture.width, picture.height);
    for (std::int32_t y = 0; y < picture.height; ++y) {
        std::uint32_t* row = bitmap.row(y);
        for (std::int32_t x = 0; x < picture.width; ++x)
            row[x] = opaque | picture.rgbAt(x, y);
    }
    return bitmap;
}

Bitmap32 decode(const ResourceModule& module, std::string_view name)
{
    const ResourceHandle found = module.findResource(name, bitmapType);
    const ResourceHandle loaded = found != 0 ? module.loadResource(found) : 0;
    if (loaded == 0)
        throw EResNotFound("Picture " + std::string(name) + " not found");
    // Releases the loaded resource also when the picture turns out to be damaged.
    struct Release {
        const ResourceModule& module;
        ResourceHandle handle;
        ~Release() { module.freeResource(handle); }
    } release { module, loaded };
    return toBitmap32(readBmp(module.lockResource(loaded)));
}
} // namespace

std::string_view pictureName(Picture picture)
{
    return names[static_cast<std::size_t>(picture)];
}

ScenePictures::ScenePictures(const ResourceModule& module)
{
    for (std::size_t i = 0; i < pictureCount; ++i)
        m_bitmaps[i] = decode(module, names[i]);
    // The pictures stand in image, mask order.
    m_runs.reserve(pictureCount / 2);
    for (std::size_t i = 0; i < pictureCount; i += 2)
        m_runs.emplace_back(m_bitmaps[i], m_bitmaps[i + 1]);
}

const SpriteRuns* ScenePictures::runsFor(const Bitmap32& image, const Bitmap32& mask) const
{
    for (const SpriteRuns& runs : m_runs)
        if (&runs.image() == &image && &runs.mask() == &mask)
            return &runs;
    return nullptr;
}

} // namespace kelvaro
