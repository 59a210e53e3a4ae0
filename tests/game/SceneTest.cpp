// The scene on its own, told of guesses directly and asked for sounds and the
// end of a game through a recording of its events.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/Scene.h"
#include "game/SceneConstants.h"
#include "services/Random.h"

namespace kelvaro {
namespace {

// Drives a Scene one tick at a time and checks both its state and what it asks of its events. The
// fixture seeds the random generator and starts the scene, then a test lifts the cage or reports a
// found word and ticks until the outcome shows. The recorder turns the scene's calls into short
// strings in the order they came, and it can run a hook at the end of a game, while the tick is
// still under way.
class RecordingEvents final : public SceneEvents {
public:
    void playSoundNoStop(GameSound sound) override
    {
        calls.push_back(sound == GameSound::Fire ? "fire" : "cry");
    }
    void stopSound() override { calls.push_back("stop"); }
    void gameOver(GameOutcome outcome) override
    {
        calls.push_back(outcome == GameOutcome::Won ? "won" : "lost");
        if (onGameOver)
            onGameOver();
    }
    std::vector<std::string> calls;
    // Empty unless a test sets it. It runs after the outcome is recorded, so a hook that restarts
    // the scene can't hide the "won" or "lost".
    std::function<void()> onGameOver;
};

class SceneTicks : public testing::Test {
protected:
    void SetUp() override
    {
        // Seeded before start(), so that whatever the scene draws at random is the same in each
        // run.
        randomGenerator().seed(7);
        scene.start();
    }
    // Ticks until the predicate holds; answers how many ticks that took (or limit + 1).
    template <typename Predicate> int ticksUntil(Predicate holds, int limit = 1000)
    {
        for (int n = 1; n <= limit; ++n) {
            scene.tick(events);
            if (holds())
                return n;
        }
        return limit + 1;
    }
    Scene scene;
    RecordingEvents events;
};

TEST_F(SceneTicks, StartsWithACagedDragonAtRestAndNoEndPending)
{
    const SceneState& s = scene.state();
    EXPECT_LT(s.ActorIndex, scene::cagedDragonCount);
    EXPECT_EQ(s.ActorX, scene::cagedActorX[s.ActorIndex]);
    EXPECT_EQ(s.CageY, scene::cageStartY);
    EXPECT_EQ(s.CageTargetY, scene::cageStartY);
    EXPECT_EQ(s.ChainY, scene::cageStartY + scene::chainOffsetY);
    EXPECT_EQ(s.EndCountdown, scene::noEndPending);
    EXPECT_FALSE(s.WordFound);
}

TEST_F(SceneTicks, TheTenthLiftFreesTheDragonInTheNinetyNinthTickAndNineNever)
{
    for (int i = 0; i < scene::wrongLettersToEscape - 1; ++i)
        scene.liftCage();
    // With a limit of 300, an answer of 301 means that none of the 300 ticks freed the dragon.
    EXPECT_EQ(ticksUntil([&] { return scene.state().ActorIndex == scene::escapedDragon; }, 300), 301);
    EXPECT_EQ(scene.state().CageY, -52);

    scene.start();
    events.calls.clear();
    for (int i = 0; i < scene::wrongLettersToEscape; ++i)
        scene.liftCage();
    EXPECT_EQ(ticksUntil([&] { return scene.state().ActorIndex == scene::escapedDragon; }), 99);
    EXPECT_EQ(scene.state().CageY, -70);
    EXPECT_EQ(scene.state().EndCountdown, scene::lossCountdown);
    ASSERT_GE(events.calls.size(), 2U);
    EXPECT_EQ(std::vector<std::string>(events.calls.end() - 2, events.calls.end()),
        (std::vector<std::string> { "stop", "fire" }));
}

TEST_F(SceneTicks, AFoundWordShowsTheRatAtTheNextTickAndIsWonEightyTicksLater)
{
    scene.wordFound();
    scene.tick(events);
    EXPECT_EQ(scene.state().ActorIndex, scene::rat);
    EXPECT_EQ(scene.state().ActorX, scene::ratX);
    EXPECT_EQ(scene.state().ActorY, scene::wizardY);
    // One tick has run already, so 79 more make the win fall in the 80th tick after the word was
    // found.
    EXPECT_EQ(ticksUntil([&] { return !events.calls.empty() && events.calls.back() == "won"; }), 79);
}

TEST_F(SceneTicks, TheRestOfTheTickRunsOnTheNewGameStartedAtTheEnd)
{
    scene.wordFound();
    events.onGameOver = [&] { scene.start(); };
    // The hook restarts the scene inside tick(), and the predicate is asked only once that tick
    // has returned.
    ticksUntil([&] { return !events.calls.empty() && events.calls.back() == "won"; });
    // The new game's values, moved on by the rest of that tick: no rat, no end pending.
    EXPECT_LT(scene.state().ActorIndex, scene::cagedDragonCount);
    EXPECT_FALSE(scene.state().WordFound);
    EXPECT_EQ(scene.state().EndCountdown, scene::noEndPending);
}

} // namespace
} // namespace kelvaro
