#pragma once

// The main window's form: the handlers that the window's events call, wiring
// the rules of a game (Round) and the scene (Scene) to the window layer and the
// sound bank. It shows their state on the window (tile colours and bevels,
// lblWord, the scene image, the Sound check mark) and keeps none of its own
// beyond the start-up and the sound setting.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "game/Bitmap32.h"
#include "game/GameSound.h"
#include "game/Round.h"
#include "game/Scene.h"
#include "game/SceneComposer.h"
#include "game/WindowEvents.h"
#include "game/WindowLayer.h"
#include "game/WordList.h"
#include "sound/Wave.h"

namespace kelvaro {

class ResourceModule;
class ScenePictures;
struct ScenePicture;

class TfMain final : public WindowEvents, private SceneCanvas, private SceneEvents {
public:
    // The program's window, over its own resources.
    explicit TfMain(WindowLayer& window);
    // Decodes the pictures and the built-in word list from the module, whose
    // sounds it adds to the sound bank when first activated. Raises when a
    // picture or the word list is missing.
    TfMain(WindowLayer& window, const ResourceModule& resources);
    ~TfMain();
    TfMain(const TfMain&) = delete;
    TfMain& operator=(const TfMain&) = delete;

    void FormCreate() override;
    // Runs the start-up sequence at the first activation only.
    void FormActivate() override;
    void FormClose() override;
    void btnExitClick() override;
    void Exit1Click() override;
    void NewClick() override;
    void SoundClick() override;
    void HelpTopicsClick() override;
    void AboutClick() override;
    void PanelClick(int n) override;
    void Timer1Timer() override;

    void StartGame();
    void GuessLetter(int n);
    void DrawScene();

    // The compositor primitives, on the work image and the scene image.
    void ClearWorkImage();
    void DrawMaskedImage(
        std::int32_t X, std::int32_t Y, const ScenePicture& Image, const ScenePicture& Mask) override;
    void DrawMaskedFrame(std::int32_t X, std::int32_t Y, std::int32_t FrameHeight, std::int32_t Frame,
        const ScenePicture& Image, const ScenePicture& Mask) override;
    void PresentWorkImage();

    const Round& round() const { return m_round; }
    const Scene& scene() const { return m_scene; }
    const SceneState& state() const { return m_scene.state(); }
    const Bitmap32& workImage() const { return m_work.image(); }
    // Empty until the first PresentWorkImage.
    const Bitmap32& sceneImage() const { return m_sceneImage; }
    const WordList& words() const { return m_words; }
    const ScenePictures& pictures() const { return *m_pictures; }
    // Whether the start-up sequence ran to its end.
    bool started() const { return m_started; }
    // Whether the player wants sounds: the check mark of Game > Sound.
    bool soundOn() const { return m_soundOn; }

private:
    void playSoundNoStop(GameSound sound) override;
    void stopSound() override;
    void gameOver(GameOutcome outcome) override;

    // Play the sound through the bank while the player wants sounds.
    void playSound(GameSound sound);
    void showEndMessage(const char* heading, const char* indent);
    // Tells the window what the scene shows, when that has changed, and has the
    // sentence spoken, with the end's next turn when it has just come.
    void describeScene(std::string sentence);

    WindowLayer& m_window;
    const ResourceModule& m_resources;
    std::unique_ptr<ScenePictures> m_pictures;
    WordList m_words;
    Round m_round;
    Scene m_scene;
    SceneComposer m_work;
    Bitmap32 m_sceneImage;
    // The scene's description as the window was last told it.
    std::string m_sceneDescription;
    // The turn of the end last spoken in this game (see sceneOutcome), empty before the end.
    std::string m_outcome;
    bool m_activated = false;
    // Set once the start-up sequence has run to its end: every sound is in the
    // bank and the scene has its pictures. Before, no game runs and no sound plays.
    bool m_started = false;
    // The one sound setting; each run starts with it on.
    bool m_soundOn = true;
    // The index the sound bank gave each sound, by its row in gameSounds.
    std::array<WaveIndex, gameSoundCount> m_waveIndexes {};
};

} // namespace kelvaro
