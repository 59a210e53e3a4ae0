// What the end of a game costs the user-interface thread of the desktop
// window: the tick that ends a lost game (the scene drawn one last time, the
// form's end message with the whole word) and the message box it opens, up to
// the moment the box is built, laid out and shown, its event loop has had its
// first turn and a screen reader's texts of the box and its label are made.
// The box is then closed by the program, as a player's Enter would; what
// follows (the next game) is not timed. Once for a word list of one word at
// the limit, 16 MiB of letters on one line, and once for "zebra".

#include "DeskFixture.h"
#include "game/SceneConstants.h"
#include "game/WordList.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace {

using namespace kelvaro;
using kelvaro::bench::Desk;
using Clock = std::chrono::steady_clock;

// The letters a to m over and over: the thirteen others are wrong guesses.
std::string firstHalfOfTheAlphabet(std::size_t length)
{
    std::string word(length, 'a');
    for (std::size_t i = 0; i < length; ++i)
        word[i] = static_cast<char>('a' + i % 13);
    return word;
}

// Guesses wrong letters until the dragon is free, then lets the scene run to
// the tick before the one that ends the game.
void playToTheLastTick(Desk& desk, std::string_view word)
{
    int wrong = 0;
    for (char letter = 'a'; letter <= 'z' && wrong < scene::wrongLettersToEscape; ++letter) {
        if (word.find(letter) != std::string_view::npos)
            continue;
        desk.form->GuessLetter(scene::firstTile + (letter - 'a'));
        ++wrong;
    }
    if (wrong < scene::wrongLettersToEscape)
        throw std::runtime_error("the word leaves too few wrong letters to lose");
    for (int tick = 0;
         !(desk.form->state().WizardIndex == scene::burningWizard && desk.form->state().EndCountdown == 1);
         ++tick) {
        if (tick == 100000)
            throw std::runtime_error("the lost game never reached its end");
        desk.form->Timer1Timer();
    }
    QCoreApplication::processEvents();
}

// Once the box's event loop turns: the texts a reader is given are made, the
// clock is read and the box is closed. Until the box is up, it looks again on
// the next turn.
void closeTheBoxWhenShown(std::optional<Clock::time_point>& shownAt)
{
    QTimer::singleShot(0, [&shownAt] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible()) {
            closeTheBoxWhenShown(shownAt);
            return;
        }
        std::size_t made = 0;
        if (QAccessibleInterface* alert = QAccessible::queryAccessibleInterface(box))
            made += static_cast<std::size_t>(alert->text(QAccessible::Name).size())
                + static_cast<std::size_t>(alert->text(QAccessible::Description).size());
        if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
            if (QAccessibleInterface* read = QAccessible::queryAccessibleInterface(label))
                made += static_cast<std::size_t>(read->text(QAccessible::Name).size());
        benchmark::DoNotOptimize(made);
        shownAt = Clock::now();
        box->done(QMessageBox::Ok);
    });
}

void loseAndShowTheBox(benchmark::State& state, Desk& desk, const std::string& word)
{
    for (auto _ : state) {
        playToTheLastTick(desk, word);
        std::optional<Clock::time_point> shownAt;
        closeTheBoxWhenShown(shownAt);
        const Clock::time_point start = Clock::now();
        desk.form->Timer1Timer();
        if (!shownAt)
            throw std::runtime_error("the last tick showed no box");
        state.SetIterationTime(std::chrono::duration<double>(*shownAt - start).count());
        // The next game has started; what the closed box left is cleared.
        QCoreApplication::processEvents();
    }
}

void BM_EndBoxForAWordAtTheLimit(benchmark::State& state)
{
    static const std::string word = firstHalfOfTheAlphabet(WordList::maxFileBytes);
    static Desk& desk = kelvaro::bench::deskFor(word);
    loseAndShowTheBox(state, desk, word);
}
BENCHMARK(BM_EndBoxForAWordAtTheLimit)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

void BM_EndBoxForAFiveLetterWord(benchmark::State& state)
{
    static const std::string word = "zebra";
    static Desk& desk = kelvaro::bench::deskFor(word);
    loseAndShowTheBox(state, desk, word);
}
BENCHMARK(BM_EndBoxForAFiveLetterWord)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(50);

} // namespace

BENCHMARK_MAIN();
