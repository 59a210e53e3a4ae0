#pragma once

#include "game/GameSound.h"

namespace kelvaro {

enum class GameOutcome { Won, Lost };

// What a tick asks of the form. gameOver may start the next game (Scene::start)
// before it returns; the rest of the tick then runs on the new game's values.
class SceneEvents {
public:
    // Starts the sound if no sound is playing (and the player wants sounds).
    virtual void playSoundNoStop(GameSound sound) = 0;
    virtual void stopSound() = 0;
    virtual void gameOver(GameOutcome outcome) = 0;

protected:
    ~SceneEvents() = default;
};

} // namespace kelvaro
