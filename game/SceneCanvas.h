#pragma once

#include <cstdint>

namespace kelvaro {

struct ScenePicture;

// The two drawing primitives the scene is composed with.
class SceneCanvas {
public:
    virtual void DrawMaskedImage(
        std::int32_t X, std::int32_t Y, const ScenePicture& Image, const ScenePicture& Mask)
        = 0;
    virtual void DrawMaskedFrame(std::int32_t X, std::int32_t Y, std::int32_t FrameHeight, std::int32_t Frame,
        const ScenePicture& Image, const ScenePicture& Mask)
        = 0;

protected:
    ~SceneCanvas() = default;
};

} // namespace kelvaro
