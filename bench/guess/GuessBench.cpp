// What one guess costs the user-interface thread of the desktop window: the
// form's handler (the rules, the tile, the word label, the sentence a reader
// hears) and then the event loop's turn that brings the accessible texts up to
// date. Once for a word list of one word at the limit, 16 MiB of letters on one
// line, and once for an ordinary word of five letters; the figures are the
// time from the press to the end of that turn. The window is on the offscreen
// platform, so no screen reader listens, but every text is still made.

#include "game/SceneConstants.h"
#include "game/TfMain.h"
#include "game/WordList.h"
#include "platform/qt/MainWindow.h"
#include "resources/Resources.h"
#include "sound/Wave.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

using namespace kelvaro;

// The game's sounds are not what is measured: the real bank takes them, and
// with no audio output installed it plays them into the silent one.
struct SilentSoundBank {
    SilentSoundBank() { InitWaveModule(); }
    ~SilentSoundBank() { DoneWaveModule(); }
    SilentSoundBank(const SilentSoundBank&) = delete;
    SilentSoundBank& operator=(const SilentSoundBank&) = delete;
};

QApplication& application()
{
    static int argc = 1;
    static char name[] = "bench_guess";
    static char* argv[] = { name, nullptr };
    static QApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return *app;
}

// A window and its form over a word list of the given word, in a folder of
// its own that is the current one while the form reads the list.
struct Desk {
    explicit Desk(const std::string& word)
    {
        folder = std::filesystem::temp_directory_path()
            / ("kelvaro-guess-bench-" + std::to_string(::getpid()) + "-" + std::to_string(word.size()));
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "wlist.txt", std::ios::binary) << word;
        const std::filesystem::path previous = std::filesystem::current_path();
        std::filesystem::current_path(folder);
        form = std::make_unique<TfMain>(window, programModule());
        form->FormCreate();
        form->FormActivate();
        std::filesystem::current_path(previous);
        QCoreApplication::processEvents();
    }
    ~Desk()
    {
        form.reset();
        std::filesystem::remove_all(folder);
    }

    // First, for the window needs it.
    QApplication& app = application();
    std::filesystem::path folder;
    MainWindow window;
    SilentSoundBank sound;
    std::unique_ptr<TfMain> form;
};

// The letters a to z over and over, so that every guess uncovers a 26th of the word.
std::string alphabetWord(std::size_t length)
{
    std::string word(length, 'a');
    for (std::size_t i = 0; i < length; ++i)
        word[i] = static_cast<char>('a' + i % 26);
    return word;
}

void guessEveryLetterInTurn(benchmark::State& state, Desk& desk)
{
    int letter = 0;
    for (auto _ : state) {
        desk.form->GuessLetter(scene::firstTile + letter);
        QCoreApplication::processEvents();
        if (++letter == 26) {
            // Every letter is tried: the next game is no part of a guess.
            state.PauseTiming();
            desk.form->StartGame();
            QCoreApplication::processEvents();
            letter = 0;
            state.ResumeTiming();
        }
    }
}

void BM_GuessInAWordAtTheLimit(benchmark::State& state)
{
    static Desk desk(alphabetWord(WordList::maxFileBytes));
    guessEveryLetterInTurn(state, desk);
}
BENCHMARK(BM_GuessInAWordAtTheLimit)->Unit(benchmark::kMillisecond)->Iterations(52);

void BM_GuessInAFiveLetterWord(benchmark::State& state)
{
    static Desk desk("zebra");
    guessEveryLetterInTurn(state, desk);
}
BENCHMARK(BM_GuessInAFiveLetterWord)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
