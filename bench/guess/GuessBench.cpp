// What one guess costs the user-interface thread of the desktop window: the
// form's handler (the rules, the tile, the word label, the sentence a reader
// hears) and then the event loop's turn that brings the accessible texts up to
// date. Once for a word list of one word at the limit, 16 MiB of letters on one
// line, and once for an ordinary word of five letters; the figures are the
// time from the press to the end of that turn. The window is on the offscreen
// platform, so no screen reader listens, but every text is still made.

#include "DeskFixture.h"
#include "game/SceneConstants.h"
#include "game/WordList.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace kelvaro;
using kelvaro::bench::Desk;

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
    static Desk& desk = kelvaro::bench::deskFor(alphabetWord(WordList::maxFileBytes));
    guessEveryLetterInTurn(state, desk);
}
BENCHMARK(BM_GuessInAWordAtTheLimit)->Unit(benchmark::kMillisecond)->Iterations(52);

void BM_GuessInAFiveLetterWord(benchmark::State& state)
{
    static Desk& desk = kelvaro::bench::deskFor("zebra");
    guessEveryLetterInTurn(state, desk);
}
BENCHMARK(BM_GuessInAFiveLetterWord)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
