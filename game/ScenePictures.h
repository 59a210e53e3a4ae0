#pragma once

// The eighteen pictures of the scene, decoded once from the program's
// "BITMAP" resources (each a BMP file named after its control) into 32-bit
// bitmaps, and kept unchanged for as long as the main window lives.

#include <array>
#include <string_view>
#include <vector>

#include "game/Bitmap32.h"
#include "game/SpriteRuns.h"

namespace kelvaro {

class ResourceModule;

enum class Picture {
    imgDragon1,
    mskDragon1,
    imgDragon2,
    mskDragon2,
    imgDragon3,
    mskDragon3,
    imgDragon4,
    mskDragon4,
    imgRat,
    mskRat,
    imgWizard1,
    mskWizard1,
    imgWizard2,
    mskWizard2,
    imgCage,
    mskCage,
    imgchain,
    mskChain,
};
inline constexpr std::size_t pictureCount = 18;

// The resource name of a picture: its control's name.
std::string_view pictureName(Picture picture);

class ScenePictures {
public:
    // Decodes every picture; raises EResNotFound "Picture <name> not found" for a
    // missing resource and the BMP reader's error for a damaged one.
    explicit ScenePictures(const ResourceModule& module);
    ScenePictures(const ScenePictures&) = delete;
    ScenePictures& operator=(const ScenePictures&) = delete;

    const Bitmap32& operator[](Picture picture) const { return m_bitmaps[static_cast<std::size_t>(picture)]; }
    // The runs of a picture and its mask, for the nine pairs of the scene; nullptr
    // for any other combination.
    const SpriteRuns* runsFor(const Bitmap32& image, const Bitmap32& mask) const;

private:
    std::array<Bitmap32, pictureCount> m_bitmaps;
    // One per pair; they point into m_bitmaps, which never moves or changes.
    std::vector<SpriteRuns> m_runs;
};

} // namespace kelvaro
