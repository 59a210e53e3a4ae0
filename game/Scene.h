#pragma once

// The dragon-in-a-cage scene: where the wizard, the creature, the cage and its
// chain stand, which frames they show, and the countdown to the end of a game.
// It is advanced by tick() ten times a second, drawn by draw(), and told of the
// guesses by gesture(), liftCage() and wordFound(). What it needs from outside
// (sounds, the end-of-game message, the compositor) it asks through two small
// interfaces, SceneEvents and SceneCanvas.

#include <cstdint>
#include <utility>
#include <vector>

#include "game/SceneCanvas.h"
#include "game/SceneEvents.h"

namespace kelvaro {

struct ScenePicture;

// Every value of the scene, as the rules and the tick leave it.
struct SceneState {
    std::int32_t ActorIndex = 0;
    std::int32_t ActorFrame = 0;
    std::int32_t ActorX = 0;
    std::int32_t ActorY = 0;
    std::int32_t WizardIndex = 0;
    std::int32_t WizardFrame = 0;
    std::int32_t WizardX = 0;
    std::int32_t WizardY = 0;
    std::int32_t CageX = 0;
    std::int32_t CageY = 0;
    std::int32_t CageTargetY = 0;
    // Always CageX + chainOffsetX, CageY + chainOffsetY once the scene is drawn.
    std::int32_t ChainX = 0;
    std::int32_t ChainY = 0;
    bool WordFound = false;
    // Ticks until the end-of-game message; noEndPending while none is due.
    std::int32_t EndCountdown = 0;
    friend bool operator==(const SceneState&, const SceneState&) = default;
};

// The pictures the scene draws: the creatures by ActorIndex, and the wizards'
// pictures (0, 1) followed by their masks (2, 3). Empty until the start-up
// sequence fills them.
struct ScenePictureTables {
    std::vector<const ScenePicture*> ActorPictures;
    std::vector<const ScenePicture*> ActorMasks;
    std::vector<const ScenePicture*> WizardPictures;
    const ScenePicture* imgCage = nullptr;
    const ScenePicture* mskCage = nullptr;
    const ScenePicture* imgchain = nullptr;
    const ScenePicture* mskChain = nullptr;

    bool complete() const;
};

class Scene {
public:
    // A new game's scene: a random caged dragon (one draw of the generator), the
    // cage at rest, the wizard with his wand, no end pending.
    void start();
    // Every tile click starts the wizard's gesture.
    void gesture();
    // A wrong letter: the cage heads one step higher.
    void liftCage();
    // The completing letter: the creature becomes the rat and the win is due.
    void wordFound();

    // Advances the scene by one tick of the timer.
    void tick(SceneEvents& events);
    // Composes the scene (wizard, creature, cage, chain) with the pictures given
    // by setPictures.
    void draw(SceneCanvas& into);

    void setPictures(ScenePictureTables pictures) { m_pictures = std::move(pictures); }
    const ScenePictureTables& pictures() const { return m_pictures; }
    const SceneState& state() const { return m_state; }

private:
    SceneState m_state;
    ScenePictureTables m_pictures;
};

} // namespace kelvaro
