#pragma once

// The eighteen pictures of the scene, read from the program's "BITMAP"
// resources (each a BMP file named after its control). Every picture's file is
// found and its headers checked when the window is created; a pair's pixels are
// decoded only when it is first drawn, straight into the compact runs the
// compositor draws from (SpriteRuns), and kept unchanged from then on for as
// long as the main window lives. No picture is ever held as a whole 32-bit
// bitmap, except on request for tests and tools (decode).

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "game/Bitmap32.h"
#include "game/SpriteRuns.h"
#include "resources/BmpFile.h"
#include "resources/Resources.h"

namespace kelvaro {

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

// A picture as the window's image control presents it: which one, and its size.
struct ScenePicture {
    Picture picture = Picture::imgDragon1;
    std::int32_t pictureWidth = 0;
    std::int32_t pictureHeight = 0;
    std::int32_t width() const { return pictureWidth; }
    std::int32_t height() const { return pictureHeight; }
};

class ScenePictures {
public:
    // Finds every picture and checks its headers; raises EResNotFound "Picture
    // <name> not found" for a missing resource and the BMP reader's error for a
    // damaged one. The module must outlive this object: it holds the resources
    // loaded until it goes.
    explicit ScenePictures(const ResourceModule& module);
    ~ScenePictures();
    ScenePictures(const ScenePictures&) = delete;
    ScenePictures& operator=(const ScenePictures&) = delete;

    const ScenePicture& operator[](Picture picture) const
    {
        return m_pictures[static_cast<std::size_t>(picture)];
    }
    // The runs of an image drawn through a mask, decoded at the first call for
    // that combination. Raises the BMP reader's error for pixels that refer to a
    // colour beyond their table.
    const SpriteRuns& runsFor(const ScenePicture& image, const ScenePicture& mask) const;
    // The whole picture as a 32-bit bitmap, decoded anew at each call.
    Bitmap32 decode(Picture picture) const;
    // Sets every picture aside (ResourceModule::setAside) when any has been
    // read since the last call: after the header checks, after a decoding. A
    // caller calls it once its drawing is done, so that a draw that decodes
    // several pairs reads their files at once and gives them back once.
    void setAsideFilesRead() const;
    // How many combinations have been decoded so far, and the memory their runs take.
    std::size_t decodedCount() const { return m_runs.size(); }
    std::size_t decodedBytes() const;

private:
    // Frees a loaded resource when it goes; never copied.
    struct Release {
        const ResourceModule* module = nullptr;
        ResourceHandle handle = 0;
        Release() = default;
        Release(const Release&) = delete;
        Release& operator=(const Release&) = delete;
        ~Release();
    };
    struct Decoded {
        Picture image;
        Picture mask;
        std::unique_ptr<SpriteRuns> runs;
    };

    // The checked view of a picture, once its pixels are in place.
    const BmpRows& pixelsOf(Picture picture) const;

    std::array<ScenePicture, pictureCount> m_pictures;
    // The checked views of the files; they point into the loaded resources,
    // which m_loaded keeps until this object goes (it is destroyed after them).
    std::array<Release, pictureCount> m_loaded;
    std::array<BmpRows, pictureCount> m_rows;
    // Decoded on first use; entries are never removed, and the runs never move.
    mutable std::vector<Decoded> m_runs;
    // Whether a picture's file has been read since they were last set aside.
    mutable bool m_filesRead = false;
};

} // namespace kelvaro
