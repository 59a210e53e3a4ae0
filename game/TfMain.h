#pragma once

// The main window's logic: start-up, the menu commands, the rules of a game
// (StartGame, GuessLetter), the scene's tick and the compositor primitives. It
// reaches the window only through WindowLayer; the platform calls the handlers
// below as the events happen, all on one thread.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/Bitmap32.h"
#include "game/SceneComposer.h"
#include "game/WindowLayer.h"
#include "game/WordList.h"

namespace kelvaro {

class ResourceModule;
class ScenePictures;
struct ScenePicture;
class WaveBank;

class TfMain {
public:
    // The program's window: its own resources and the global sound bank.
    explicit TfMain(WindowLayer& window);
    // Decodes the pictures and the built-in word list from the module, and plays
    // through the given bank. Raises when a picture or the word list is missing.
    TfMain(WindowLayer& window, const ResourceModule& resources, WaveBank& waves);
    ~TfMain();
    TfMain(const TfMain&) = delete;
    TfMain& operator=(const TfMain&) = delete;

    // Event handlers.
    void FormCreate();
    // Runs the start-up sequence at the first activation only.
    void FormActivate();
    void FormClose();
    void btnExitClick();
    void Exit1Click();
    void NewClick();
    void SoundClick();
    void HelpTopicsClick();
    void AboutClick();
    // A click on tile n, 2 to 27.
    void PanelClick(int n);
    void Timer1Timer();

    // The rules and the scene.
    void StartGame();
    void GuessLetter(int n);
    void DrawScene();

    // The compositor primitives, on the work image and the scene image.
    void ClearWorkImage();
    void DrawMaskedImage(std::int32_t X, std::int32_t Y, const ScenePicture& Image, const ScenePicture& Mask);
    void DrawMaskedFrame(std::int32_t X, std::int32_t Y, std::int32_t FrameHeight, std::int32_t Frame,
        const ScenePicture& Image, const ScenePicture& Mask);
    void PresentWorkImage();

    // The scene variables. StartGame, GuessLetter and the tick are their only writers.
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
    std::int32_t ChainX = 0;
    std::int32_t ChainY = 0;
    bool WordFound = false;
    std::int32_t EndCountdown = 0;
    // The word of the current game, exactly as drawn from the list.
    std::u32string MagicWord;

    // The indexes the sound bank gave the five sounds.
    std::uint16_t WaveChain = 0;
    std::uint16_t WaveClick = 0;
    std::uint16_t WaveCry = 0;
    std::uint16_t WaveFire = 0;
    std::uint16_t WaveMagic = 0;

    // The picture tables, empty until the start-up sequence fills them: the
    // creatures by ActorIndex, and the wizards' pictures (0, 1) then masks (2, 3).
    std::vector<const ScenePicture*> ActorPictures;
    std::vector<const ScenePicture*> ActorMasks;
    std::vector<const ScenePicture*> WizardPictures;

    const Bitmap32& workImage() const { return m_work.image(); }
    // Empty until the first PresentWorkImage.
    const Bitmap32& sceneImage() const { return m_scene; }
    const WordList& words() const { return m_words; }
    const ScenePictures& pictures() const { return *m_pictures; }
    // Whether the start-up sequence ran to its end.
    bool started() const { return m_started; }

    // Thin forwards for platforms that wire one handler per tile.
#define KELVARO_PANEL_CLICK(n)                                                                               \
    void Panel##n##Click()                                                                                   \
    {                                                                                                        \
        PanelClick(n);                                                                                       \
    }
    KELVARO_PANEL_CLICK(2)
    KELVARO_PANEL_CLICK(3)
    KELVARO_PANEL_CLICK(4)
    KELVARO_PANEL_CLICK(5)
    KELVARO_PANEL_CLICK(6)
    KELVARO_PANEL_CLICK(7)
    KELVARO_PANEL_CLICK(8)
    KELVARO_PANEL_CLICK(9)
    KELVARO_PANEL_CLICK(10)
    KELVARO_PANEL_CLICK(11)
    KELVARO_PANEL_CLICK(12)
    KELVARO_PANEL_CLICK(13)
    KELVARO_PANEL_CLICK(14)
    KELVARO_PANEL_CLICK(15)
    KELVARO_PANEL_CLICK(16)
    KELVARO_PANEL_CLICK(17)
    KELVARO_PANEL_CLICK(18)
    KELVARO_PANEL_CLICK(19)
    KELVARO_PANEL_CLICK(20)
    KELVARO_PANEL_CLICK(21)
    KELVARO_PANEL_CLICK(22)
    KELVARO_PANEL_CLICK(23)
    KELVARO_PANEL_CLICK(24)
    KELVARO_PANEL_CLICK(25)
    KELVARO_PANEL_CLICK(26)
    KELVARO_PANEL_CLICK(27)
#undef KELVARO_PANEL_CLICK

private:
    bool soundOn() const;
    // Plays only sounds that the bank has been given.
    void playWave(std::uint16_t index);
    void playWaveNoStop(std::uint16_t index);
    void showEndMessage(const char* heading, const char* indent);
    // Tells the window what the scene shows, when that has changed.
    void describeScene();

    WindowLayer& m_window;
    const ResourceModule& m_resources;
    WaveBank& m_waves;
    std::unique_ptr<ScenePictures> m_pictures;
    WordList m_words;
    SceneComposer m_work;
    Bitmap32 m_scene;
    // The scene's description as the window was last told it.
    std::string m_sceneDescription;
    bool m_activated = false;
    bool m_started = false;
    // How many of the five sounds the bank holds; a sound is played only if added.
    int m_wavesAdded = 0;
};

} // namespace kelvaro
