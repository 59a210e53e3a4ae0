#include "game/TfMain.h"

#include "game/SceneConstants.h"
#include "game/ScenePictures.h"
#include "game/SpokenText.h"
#include "game/Utf8.h"
#include "game/WaveBank.h"
#include "resources/Resources.h"
#include "services/Random.h"

namespace kelvaro {

using namespace scene;

namespace {
constexpr std::string_view wordListResource = "WORDS";
constexpr std::string_view wordListType = "TEXT";
constexpr const char* wordFileName = "wlist.txt";
constexpr std::string_view waveNames[] = { "CHAIN", "CLICK", "CRY", "FIRE", "MAGIC" };
constexpr int waveCount = static_cast<int>(std::size(waveNames));

constexpr const char* aboutText = "Kelvaro\r\nCopyright \u00A9 2026 the Kelvaro developers";
constexpr const char* winHeading = "    Congratulations!\r\nYou found the Magic Word:\r\n\r\n";
constexpr const char* winIndent = "     ";
constexpr const char* lossHeading = "     Game Over!\r\nThe Magic Word was:\r\n\r\n";
constexpr const char* lossIndent = "   ";

WordList builtInWords(const ResourceModule& module)
{
    const ResourceHandle found = module.findResource(wordListResource, wordListType);
    const ResourceHandle loaded = found != 0 ? module.loadResource(found) : 0;
    if (loaded == 0)
        throw EResNotFound("Resource " + std::string(wordListResource) + " not found");
    WordList words = WordList::parse(module.lockResource(loaded));
    module.freeResource(loaded);
    return words;
}

bool chance()
{
    return randomGenerator().uniform(chanceRange) < chanceBelow;
}

void frameStep(std::int32_t& frame)
{
    --frame;
    if (frame < 0)
        frame = lastActorFrame;
}
} // namespace

TfMain::TfMain(WindowLayer& window, const ResourceModule& resources, WaveBank& waves)
    : m_window(window)
    , m_resources(resources)
    , m_waves(waves)
    , m_pictures(std::make_unique<ScenePictures>(resources))
    , m_words(builtInWords(resources))
{
}

TfMain::~TfMain() = default;

void TfMain::FormCreate()
{
    m_window.setTimerEnabled(false);
}

void TfMain::FormActivate()
{
    if (m_activated)
        return;
    // Set first: a start-up that fails part way is not tried again.
    m_activated = true;

    m_window.setTimerEnabled(false);

    m_words.replaceFromFile(wordFileName);

    std::uint16_t* const indexes[] = { &WaveChain, &WaveClick, &WaveCry, &WaveFire, &WaveMagic };
    for (int i = 0; i < waveCount; ++i) {
        *indexes[i] = m_waves.addWave(waveNames[i], m_resources);
        ++m_wavesAdded;
    }

    m_work.resize(sceneWidth, sceneHeight);

    const ScenePictures& p = *m_pictures;
    ActorPictures = { &p[Picture::imgDragon1], &p[Picture::imgDragon2], &p[Picture::imgDragon3],
        &p[Picture::imgDragon4], &p[Picture::imgRat] };
    ActorMasks = { &p[Picture::mskDragon1], &p[Picture::mskDragon2], &p[Picture::mskDragon3],
        &p[Picture::mskDragon4], &p[Picture::mskRat] };
    WizardPictures = { &p[Picture::imgWizard1], &p[Picture::imgWizard2], &p[Picture::mskWizard1],
        &p[Picture::mskWizard2] };

    for (int n = firstTile; n <= lastTile; ++n) {
        m_window.setTileEnabled(n, false);
        m_window.setTileCaptionColor(n, Colors::grey);
        m_window.setTileBevel(n, Bevel::Raised);
    }

    seedFromClock();
    m_started = true;
    StartGame();
}

void TfMain::FormClose()
{
    m_window.setTimerEnabled(false);
}

void TfMain::btnExitClick()
{
    m_window.closeWindow();
}

void TfMain::Exit1Click()
{
    m_window.closeWindow();
}

void TfMain::NewClick()
{
    // After a failed start-up there are no pictures to show and no sounds to play.
    if (m_started)
        StartGame();
}

void TfMain::SoundClick()
{
    m_window.setSoundChecked(!m_window.soundChecked());
    if (!m_window.soundChecked())
        m_waves.stopWave();
}

void TfMain::HelpTopicsClick()
{
    m_window.openHelp(helpTopicsContext);
}

void TfMain::AboutClick()
{
    m_window.showInformation(aboutText);
}

void TfMain::PanelClick(int n)
{
    // Before the start-up sequence has run to its end there is no game to guess
    // in: no word drawn, no scene and perhaps no sounds, so a click does nothing
    // (it neither colours the tile nor reaches the word list or the sound bank).
    if (!m_started)
        return;
    if (n >= firstTile && n <= lastTile)
        GuessLetter(n);
}

bool TfMain::soundOn() const
{
    return m_window.soundChecked();
}

void TfMain::playWave(std::uint16_t index)
{
    if (index < m_wavesAdded)
        m_waves.playWave(index);
}

void TfMain::playWaveNoStop(std::uint16_t index)
{
    if (index < m_wavesAdded)
        m_waves.playWaveNoStop(index);
}

void TfMain::StartGame()
{
    WordFound = false;
    EndCountdown = noEndPending;

    for (int n = firstTile; n <= lastTile; ++n) {
        m_window.setTileEnabled(n, true);
        m_window.setTileCaptionColor(n, Colors::black);
        m_window.setTileBevel(n, Bevel::Raised);
    }

    ActorIndex = randomGenerator().uniform(cagedDragonCount);
    ActorFrame = 0;
    ActorY = actorStartY;
    ActorX = cagedActorX[ActorIndex];

    CageX = cageX;
    CageY = cageStartY;
    CageTargetY = cageStartY;
    ChainX = CageX + chainOffsetX;
    ChainY = CageY + chainOffsetY;

    WizardIndex = wandWizard;
    WizardFrame = 0;
    WizardX = wizardX;
    WizardY = wizardY;

    MagicWord = m_words.pick();

    std::u32string pattern;
    pattern.reserve(MagicWord.size() * 2);
    for (std::size_t i = 0; i < MagicWord.size(); ++i)
        pattern += U"_ ";
    m_window.setWordText(pattern);

    PresentWorkImage();
    m_window.setTimerEnabled(true);
    describeScene();
}

void TfMain::GuessLetter(int n)
{
    WizardFrame = gestureFrame;

    const char32_t letter = lowerAsciiLetter(m_window.tileCaption(n));

    const TColor noted = m_window.tileCaptionColor(n);
    m_window.setTileCaptionColor(n, Colors::red);
    m_window.setTileBevel(n, Bevel::Lowered);
    if (noted != Colors::black)
        return;

    // The label is the only record of what has been uncovered: place i is shown
    // at character 2i of the pattern (counting from 0).
    const std::u32string shown = m_window.wordText();
    std::u32string pattern;
    std::u32string revealed;
    pattern.reserve(MagicWord.size() * 2);
    revealed.reserve(MagicWord.size());
    bool found = false;
    for (std::size_t i = 0; i < MagicWord.size(); ++i) {
        const char32_t c = 2 * i < shown.size() ? shown[2 * i] : U'_';
        if (c != U'_') {
            pattern += c;
            pattern += U' ';
            revealed += c;
        } else if (lowerAsciiLetter(MagicWord[i]) == letter) {
            pattern += letter;
            pattern += U' ';
            revealed += letter;
            m_window.setTileCaptionColor(n, Colors::green);
            found = true;
        } else {
            pattern += U"_ ";
            revealed += U'_';
        }
    }
    m_window.setWordText(pattern);

    if (!found) {
        CageTargetY -= cageLiftPerWrongGuess;
        if (soundOn())
            playWave(WaveChain);
    } else if (lowerAsciiLetters(revealed) != lowerAsciiLetters(MagicWord)) {
        if (soundOn())
            playWave(WaveClick);
    } else {
        if (soundOn())
            playWave(WaveMagic);
        EndCountdown = winCountdown;
        WordFound = true;
    }
    describeScene();
}

void TfMain::DrawScene()
{
    DrawMaskedFrame(WizardX, WizardY, wizardFrameHeight, WizardFrame, *WizardPictures[WizardIndex],
        *WizardPictures[WizardIndex + wizardCount]);
    const std::int32_t actorFrameHeight = ActorIndex == rat ? ratFrameHeight : dragonFrameHeight;
    DrawMaskedFrame(
        ActorX, ActorY, actorFrameHeight, ActorFrame, *ActorPictures[ActorIndex], *ActorMasks[ActorIndex]);
    const ScenePictures& p = *m_pictures;
    DrawMaskedImage(CageX, CageY, p[Picture::imgCage], p[Picture::mskCage]);
    ChainX = CageX + chainOffsetX;
    ChainY = CageY + chainOffsetY;
    DrawMaskedImage(ChainX, ChainY, p[Picture::imgchain], p[Picture::mskChain]);
}

void TfMain::showEndMessage(const char* heading, const char* indent)
{
    m_window.setTimerEnabled(false);
    m_window.showInformation(heading + (indent + u32ToUtf8(upperAsciiLetters(MagicWord))));
    StartGame();
}

void TfMain::Timer1Timer()
{
    // A start-up that failed left no pictures: there is no scene to run.
    if (ActorPictures.empty() || WizardPictures.empty())
        return;

    ClearWorkImage();
    DrawScene();
    PresentWorkImage();

    if (EndCountdown > 0)
        --EndCountdown;

    if (WordFound) {
        ActorIndex = rat;
        ActorY = WizardY;
        ActorX = ratX;
        if (EndCountdown == 0)
            showEndMessage(winHeading, winIndent);
    }

    if (WizardIndex == burningWizard) {
        if (soundOn())
            playWaveNoStop(WaveFire);
        if (WizardFrame > 0)
            --WizardFrame;
        if (EndCountdown == 0)
            showEndMessage(lossHeading, lossIndent);
    }

    if (WizardIndex == wandWizard) {
        if (WizardFrame != 0) {
            --WizardFrame;
            if (WizardFrame < 0)
                WizardFrame = lastWandWizardFrame;
        }
        if (ActorIndex == escapedDragon && EndCountdown == wandBurnsAtCountdown) {
            WizardIndex = burningWizard;
            WizardFrame = firstBurningFrame;
        }
    }

    if (ActorIndex == seatedDragon && chance())
        frameStep(ActorFrame);
    if (ActorIndex == wailingDragon) {
        if (CageY > cryBelowCageY && soundOn())
            playWaveNoStop(WaveCry);
        frameStep(ActorFrame);
    }
    if (ActorIndex == lyingDragon && ActorFrame == lastActorFrame && chance())
        frameStep(ActorFrame);
    if (ActorIndex == lyingDragon && ActorFrame != lastActorFrame)
        frameStep(ActorFrame);
    if (ActorIndex == escapedDragon)
        frameStep(ActorFrame);
    if (ActorIndex == rat && ActorFrame == lastActorFrame && chance())
        frameStep(ActorFrame);
    if (ActorIndex == rat && ActorFrame != lastActorFrame)
        frameStep(ActorFrame);

    if (CageY > CageTargetY)
        CageY -= cageStepPerTick;
    if (CageY < CageTargetY)
        CageY = CageTargetY;

    if (ActorY - escapeClearance > CageY && ActorIndex < escapedDragon) {
        m_waves.stopWave();
        if (soundOn())
            playWaveNoStop(WaveFire);
        ActorIndex = escapedDragon;
        ActorX = escapedActorX;
        ActorY = escapedActorY;
        EndCountdown = lossCountdown;
    }
    describeScene();
}

void TfMain::describeScene()
{
    std::string text = sceneDescription(ActorIndex, WizardIndex, WordFound, CageTargetY);
    if (text == m_sceneDescription)
        return;
    m_sceneDescription = std::move(text);
    m_window.sceneDescribed(m_sceneDescription);
}

void TfMain::ClearWorkImage()
{
    m_work.fill(Bitmap32::white);
}

void TfMain::DrawMaskedImage(
    std::int32_t X, std::int32_t Y, const ScenePicture& Image, const ScenePicture& Mask)
{
    m_work.draw(X, Y, m_pictures->runsFor(Image, Mask), 0, Mask.width(), Mask.height());
}

void TfMain::DrawMaskedFrame(std::int32_t X, std::int32_t Y, std::int32_t FrameHeight, std::int32_t Frame,
    const ScenePicture& Image, const ScenePicture& Mask)
{
    const std::int32_t top = Image.height() - (Frame + 1) * FrameHeight;
    m_work.draw(X, Y, m_pictures->runsFor(Image, Mask), top, Mask.width(), FrameHeight);
}

void TfMain::PresentWorkImage()
{
    // The scene bitmap comes into being at the first present, at the work image's
    // size, and is reused from then on.
    const bool created = m_scene.width() != m_work.width() || m_scene.height() != m_work.height();
    if (created)
        m_scene = Bitmap32(m_work.width(), m_work.height());
    // The window hears of the scene only when it shows something new: a tick
    // whose scene equals the last one (a still, caged dragon, the wizard
    // waiting) then costs no repaint. The first present always shows it.
    if (m_work.present(m_scene) || created)
        m_window.sceneChanged(m_scene);
}

} // namespace kelvaro
