// Plays many seeded random games in-process on the program's own resources and
// checks, at every step, what must hold in every game: frames stay within their
// strips, the cage never moves down, and every game ends in exactly one message
// (the right one) or a New Game. Usage: kelvaro_soak [GAMES [SEED]].
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <stdexcept>
#include <string>

#include "game/SceneConstants.h"
#include "game/TfMain.h"
#include "platform/headless/HeadlessWindow.h"
#include "platform/headless/sim/ProgramSim.h"
#include "services/Random.h"
#include <ostream>

namespace {

using namespace kelvaro;

// Plays whole games against the form without a display, choosing at random between New Game, a
// tile click and a timer tick. Each tick moves the simulated sound time on and then calls the
// timer handler, after which the state is compared with the rules. Messages arrive through a
// handler that runs inside such a call, while the state still belongs to the game that ended. The
// first broken rule prints the game's number and exits with status 1, so the closing summary is
// reached only if none broke.
constexpr long defaultGames = 1000;
constexpr std::uint32_t defaultSeed = 20261218;
// A game whose tiles are all used ends within the escape (99 ticks), the
// countdown (60) or the win (80); this bound leaves room for every case.
constexpr int ticksAfterLastClickBound = 400;
// With rolls from 0 to 999, roll 0 is New Game, 1 to 119 a click and 120 to 999 a tick.
constexpr int newGamePerMille = 1;
constexpr int clickPercent = 12;

struct Totals {
    long games = 0;
    long wins = 0;
    long losses = 0;
    long newGames = 0;
    long ticks = 0;
    long clicks = 0;
};

[[noreturn]] void fail(long game, const std::string& what)
{
    std::fprintf(stderr, "kelvaro_soak: game %ld: %s\n", game, what.c_str());
    std::exit(1);
}

class Soak {
public:
    // The choice of moves has its own generator, so drawing a move does not shift the draws the
    // program makes from its generator.
    Soak(std::uint32_t seed)
        : m_sim(m_discard)
        , m_policy(seed)
    {
    }

    Totals run(long games)
    {
        m_sim.driver().start();
        if (!m_sim.driver().hasWindow() || !m_sim.driver().form().started())
            fail(0, "the start-up did not finish");
        // Set after the start-up, so the handler counts messages from the first played game on.
        m_window.setInformationHandler([this](const std::string& text) { onMessage(text); });
        while (m_totals.games < games)
            playOneGame();
        return m_totals;
    }

private:
    void onMessage(const std::string& text)
    {
        ++m_messagesThisGame;
        if (m_window.timerEnabled())
            fail(m_totals.games, "a message opened while the timer ran");
        // rfind from position 0 can match only there, which makes it a test of how the text
        // begins.
        const bool win = text.rfind("    Congratulations!\r\n", 0) == 0;
        const bool loss = text.rfind("     Game Over!\r\n", 0) == 0;
        // The win text must appear exactly when the word was found, any other text must be the
        // loss text, and a loss also needs the burning wizard. A loss text with WordFound set
        // fails on the first part.
        if (win != form().state().WordFound || (!win && !loss)
            || (loss && form().state().WizardIndex != scene::burningWizard))
            fail(m_totals.games, "the wrong message: " + text);
        win ? ++m_totals.wins : ++m_totals.losses;
    }

    TfMain& form() { return m_sim.driver().form(); }

    int randomTile()
    {
        return std::uniform_int_distribution<int>(scene::firstTile, scene::lastTile)(m_policy);
    }
    // Answers thousandths, from 0 to 999, which is why the click chance is multiplied by 10 where
    // it is compared.
    int percent() { return std::uniform_int_distribution<int>(0, 999)(m_policy); }

    void checkFrames()
    {
        const SceneState& f = form().state();
        if (f.ActorIndex < 0 || f.ActorIndex >= scene::actorCount)
            fail(m_totals.games, "ActorIndex " + std::to_string(f.ActorIndex));
        if (f.ActorFrame < 0 || f.ActorFrame >= scene::actorFrameCount)
            fail(m_totals.games, "ActorFrame " + std::to_string(f.ActorFrame));
        // The lying dragon and the rat pass frame 2 within one tick.
        if ((f.ActorIndex == scene::lyingDragon || f.ActorIndex == scene::rat) && f.ActorFrame == 2)
            fail(m_totals.games, "frame 2 of actor " + std::to_string(f.ActorIndex) + " would be shown");
        // The frame limit is picked before the index is known to be valid; an index out of range
        // just gets the other count and is caught by the next condition.
        const std::int32_t wizardFrames = f.WizardIndex == scene::wandWizard ? scene::wandWizardFrameCount
                                                                             : scene::burningWizardFrameCount;
        if (f.WizardIndex < 0 || f.WizardIndex >= scene::wizardCount || f.WizardFrame < 0
            || f.WizardFrame >= wizardFrames)
            fail(m_totals.games,
                "wizard " + std::to_string(f.WizardIndex) + " frame " + std::to_string(f.WizardFrame));
        // The cage rises as Y falls, so being below the target in number means that it went too
        // high.
        if (f.CageY < f.CageTargetY)
            fail(m_totals.games, "the cage passed its target");
    }

    // Plays until the game ends with its message or with New Game.
    void playOneGame()
    {
        m_messagesThisGame = 0;
        std::int32_t lastCageY = form().state().CageY;
        int used = 0;
        bool tileUsed[scene::tileCount] = {};
        int ticksSinceLastClick = 0;
        for (;;) {
            const int roll = percent();
            if (roll < newGamePerMille) {
                form().NewClick();
                ++m_totals.newGames;
                break;
            }
            // Used tiles may be drawn and clicked again, but once each tile has been clicked no
            // more clicks come, and the game has to end through ticks alone.
            if (used < scene::tileCount && roll < clickPercent * 10) {
                const int tile = randomTile();
                form().PanelClick(tile);
                ++m_totals.clicks;
                if (!tileUsed[tile - scene::firstTile]) {
                    tileUsed[tile - scene::firstTile] = true;
                    ++used;
                }
                ticksSinceLastClick = 0;
                // A click takes no time: several may follow one another before the next tick.
                continue;
            }
            if (!m_window.timerEnabled())
                fail(m_totals.games, "the timer is off during a game");
            // Sound time moves by one timer interval first, so the handler sees sounds as they
            // stand at the moment of its tick.
            m_sim.audio().advance(scene::timerIntervalMs);
            form().Timer1Timer();
            ++m_totals.ticks;
            if (m_messagesThisGame > 1)
                fail(m_totals.games, "two messages in one game");
            // Leaves the loop before the cage is compared with its last height: the new game puts
            // the cage back at its start, which would look like a move down.
            if (m_messagesThisGame == 1) {
                // The next game has begun inside the tick.
                if (form().state().WordFound || form().state().EndCountdown != scene::noEndPending
                    || form().state().CageTargetY != scene::cageStartY || !m_window.timerEnabled())
                    fail(m_totals.games, "no new game after the message");
                checkFrames();
                break;
            }
            checkFrames();
            if (form().state().CageY > lastCageY)
                fail(m_totals.games, "the cage moved down");
            lastCageY = form().state().CageY;
            // The counter grows only after the last unused tile has been clicked, because && skips
            // the increment before that. The 401st tick in a row fails.
            if (used == scene::tileCount && ++ticksSinceLastClick > ticksAfterLastClickBound)
                fail(m_totals.games, "the game never ended");
        }
        ++m_totals.games;
    }

    // Sound events and errors are printed here and dropped; an exception from a
    // handler called below ends the soak instead.
    std::ostream m_discard { nullptr };
    // Members are built in the order of declaration: the simulation needs the stream above it, and
    // the window reference below needs the simulation.
    ProgramSim m_sim;
    HeadlessWindow& m_window = m_sim.driver().window();
    std::mt19937_64 m_policy;
    Totals m_totals;
    int m_messagesThisGame = 0;
};

} // namespace

int main(int argc, char** argv)
{
    // strtol gives 0 for text that is no number, so such an argument ends in the usage message, as
    // 0 and negative counts do.
    const long games = argc > 1 ? std::strtol(argv[1], nullptr, 10) : defaultGames;
    const auto seed = static_cast<std::uint32_t>(argc > 2 ? std::strtoul(argv[2], nullptr, 10) : defaultSeed);
    if (games <= 0) {
        std::fprintf(stderr, "usage: kelvaro_soak [GAMES [SEED]]\n");
        return 2;
    }
    // Fixed before the simulation is built, so that draws made during start-up repeat too. The
    // same seed feeds the choice of moves, so one number replays the whole run.
    setFixedSeed(seed);
    const auto begin = std::chrono::steady_clock::now();
    Soak soak(seed);
    const Totals t = soak.run(games);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    std::printf("kelvaro_soak: %ld games (%ld won, %ld lost, %ld ended by New Game), %ld ticks, %ld clicks, "
                "%.1f s, seed %u: every invariant held\n",
        t.games, t.wins, t.losses, t.newGames, t.ticks, t.clicks, seconds, seed);
    return 0;
}
