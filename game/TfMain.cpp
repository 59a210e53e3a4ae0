#include "game/TfMain.h"

#include "game/ProgramStartUp.h"
#include "game/SceneConstants.h"
#include "game/ScenePictures.h"
#include "game/SpokenText.h"
#include "game/Utf8.h"
#include "resources/Resources.h"
#include "services/Random.h"

namespace kelvaro {

using namespace scene;

namespace {
constexpr std::string_view wordListResource = "WORDS";
constexpr std::string_view wordListType = "TEXT";

// The About box: the program's title, then the ownership notice on a second line.
constexpr const char* ownershipNotice = "Copyright \u00A9 2026 the Kelvaro developers";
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

} // namespace

TfMain::TfMain(WindowLayer& window, const ResourceModule& resources)
    : m_window(window)
    , m_resources(resources)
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

    for (const GameSoundRow& row : gameSounds)
        m_waveIndexes[gameSoundRow(row.sound)] = AddWave(row.waveName, m_resources);

    m_work.resize(sceneWidth, sceneHeight);

    const ScenePictures& p = *m_pictures;
    ScenePictureTables tables;
    tables.ActorPictures = { &p[Picture::imgDragon1], &p[Picture::imgDragon2], &p[Picture::imgDragon3],
        &p[Picture::imgDragon4], &p[Picture::imgRat] };
    tables.ActorMasks = { &p[Picture::mskDragon1], &p[Picture::mskDragon2], &p[Picture::mskDragon3],
        &p[Picture::mskDragon4], &p[Picture::mskRat] };
    tables.WizardPictures = { &p[Picture::imgWizard1], &p[Picture::imgWizard2], &p[Picture::mskWizard1],
        &p[Picture::mskWizard2] };
    tables.imgCage = &p[Picture::imgCage];
    tables.mskCage = &p[Picture::mskCage];
    tables.imgchain = &p[Picture::imgchain];
    tables.mskChain = &p[Picture::mskChain];
    m_scene.setPictures(std::move(tables));

    // Grey and disabled until the first game starts.
    for (int n = firstTile; n <= lastTile; ++n)
        m_window.setTile(n, TileView {});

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
    m_soundOn = !m_soundOn;
    m_window.setSoundChecked(m_soundOn);
    if (!m_soundOn)
        StopWave();
}

void TfMain::HelpTopicsClick()
{
    m_window.openHelp(helpTopicsContext);
}

void TfMain::AboutClick()
{
    m_window.showInformation(std::string(programTitle) + "\r\n" + ownershipNotice);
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

void TfMain::playSound(GameSound sound)
{
    if (m_soundOn)
        PlayWave(m_waveIndexes[gameSoundRow(sound)]);
}

void TfMain::StartGame()
{
    for (int n = firstTile; n <= lastTile; ++n)
        m_window.setTile(n, TileView { true, Colors::black, Bevel::Raised, TileState::NotTried });

    // The creature is drawn before the word.
    m_scene.start();
    m_round = Round(m_words.pick());
    m_window.setWordText(m_round.patternView());

    PresentWorkImage();
    m_window.setTimerEnabled(true);
    m_outcome.clear();
    describeScene(gameStartSentence(m_round.magicWord().size()));
}

void TfMain::GuessLetter(int n)
{
    m_scene.gesture();

    const char32_t letter = tileLetter(n);
    const GuessResult result = m_round.guess(letter);
    // A pressed tile turns red, and green only when the press uncovered its
    // letter: a right tile pressed again is red, though its letter is in the word.
    const bool uncovered = result == GuessResult::Right || result == GuessResult::Found;
    const bool inWord = m_round.holds(letter);
    m_window.setTile(n,
        TileView { true, uncovered ? Colors::green : Colors::red, Bevel::Lowered,
            inWord ? TileState::InWord : TileState::NotInWord });
    const WordPattern pattern = m_round.patternView();
    std::string sentence
        = guessSentence(letter, result == GuessResult::AlreadyTried, inWord, pattern, m_round.wrongCount());
    if (result == GuessResult::AlreadyTried) {
        m_window.announce(sentence);
        return;
    }
    m_window.setWordText(pattern);

    switch (result) {
    case GuessResult::Wrong:
        m_scene.liftCage();
        playSound(GameSound::Chain);
        break;
    case GuessResult::Right:
        playSound(GameSound::Click);
        break;
    case GuessResult::Found:
        playSound(GameSound::Magic);
        m_scene.wordFound();
        break;
    case GuessResult::AlreadyTried:
        break;
    }
    describeScene(std::move(sentence));
}

void TfMain::DrawScene()
{
    m_scene.draw(*this);
    // The pairs drawn for the first time have been decoded: their files, and
    // the headers checked at start-up, are not read again.
    m_pictures->setAsideFilesRead();
}

void TfMain::showEndMessage(const char* heading, const char* indent)
{
    m_window.setTimerEnabled(false);
    // Built in one string: the word may be 16 MiB, and each needless copy of
    // it is time the player waits for the box.
    std::string message = heading;
    message += indent;
    message += upperAsciiLetters(u32ToUtf8(m_round.magicWord()));
    m_window.showInformation(message);
    StartGame();
}

void TfMain::gameOver(GameOutcome outcome)
{
    if (outcome == GameOutcome::Won)
        showEndMessage(winHeading, winIndent);
    else
        showEndMessage(lossHeading, lossIndent);
}

void TfMain::playSoundNoStop(GameSound sound)
{
    if (m_soundOn)
        PlayWaveNoStop(m_waveIndexes[gameSoundRow(sound)]);
}

void TfMain::stopSound()
{
    StopWave();
}

void TfMain::Timer1Timer()
{
    // A start-up that failed left no pictures: there is no scene to run.
    if (!m_scene.pictures().complete())
        return;

    ClearWorkImage();
    DrawScene();
    PresentWorkImage();
    m_scene.tick(*this);
    describeScene({});
}

void TfMain::describeScene(std::string sentence)
{
    const SceneState& now = m_scene.state();
    // Each turn of the end is spoken once, with the guess that caused it if
    // there was one, so that a reader hears it whole and in order.
    std::string outcome = sceneOutcome(now.ActorIndex, now.WizardIndex, now.WordFound);
    if (!outcome.empty() && outcome != m_outcome) {
        sentence += (sentence.empty() ? "" : " ") + outcome + ".";
        m_outcome = std::move(outcome);
    }
    std::string text = sceneDescription(
        now.ActorIndex, now.WizardIndex, now.WordFound, now.CageTargetY, m_round.wrongLetters());
    if (text != m_sceneDescription) {
        m_sceneDescription = std::move(text);
        m_window.sceneDescribed(m_sceneDescription);
    }
    if (!sentence.empty())
        m_window.announce(sentence);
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
    const bool created = m_sceneImage.width() != m_work.width() || m_sceneImage.height() != m_work.height();
    if (created)
        m_sceneImage = Bitmap32(m_work.width(), m_work.height());
    // The window hears of the scene only when it shows something new: a tick
    // whose scene equals the last one (a still, caged dragon, the wizard
    // waiting) then costs no repaint. The first present always shows it.
    if (m_work.present(m_sceneImage) || created)
        m_window.sceneChanged(
            m_sceneImage, created ? RowSpan { 0, m_sceneImage.height() } : m_work.changedRows());
}

} // namespace kelvaro
