/*
 * Runs the scene as a small state machine over one SceneState. The calls for guesses only set a
 * frame, a target height or a countdown; the visible change follows in later ticks, which move the
 * cage, step the frames and switch the creature or wizard by index. Drawing reads that state and
 * writes back only the chain's place.
 */
#include "game/Scene.h"

#include "game/SceneConstants.h"
#include "services/Random.h"

namespace kelvaro {

using namespace scene;

namespace {
bool chance()
{
    return randomGenerator().uniform(chanceRange) < chanceBelow;
}

void frameStep(std::int32_t& frame)
{
    // Frames run downwards and wrap from 0 to lastActorFrame.
    --frame;
    if (frame < 0)
        frame = lastActorFrame;
}
} // namespace

bool ScenePictureTables::complete() const
{
    // The wizards' list holds pictures and then masks, hence twice the count; draw uses all of
    // these without a test of its own.
    return ActorPictures.size() == actorCount && ActorMasks.size() == actorCount
        && WizardPictures.size() == 2 * wizardCount && imgCage != nullptr && mskCage != nullptr
        && imgchain != nullptr && mskChain != nullptr;
}

void Scene::start()
{
    SceneState& s = m_state;
    s.WordFound = false;
    s.EndCountdown = noEndPending;

    s.ActorIndex = randomGenerator().uniform(cagedDragonCount);
    s.ActorFrame = 0;
    s.ActorY = actorStartY;
    s.ActorX = cagedActorX[s.ActorIndex];

    s.CageX = cageX;
    s.CageY = cageStartY;
    s.CageTargetY = cageStartY;
    s.ChainX = s.CageX + chainOffsetX;
    s.ChainY = s.CageY + chainOffsetY;

    s.WizardIndex = wandWizard;
    s.WizardFrame = 0;
    s.WizardX = wizardX;
    s.WizardY = wizardY;
}

void Scene::gesture()
{
    m_state.WizardFrame = gestureFrame;
}

void Scene::liftCage()
{
    // Only the target moves, so wrong guesses made while the cage is still rising add up.
    m_state.CageTargetY -= cageLiftPerWrongGuess;
}

void Scene::wordFound()
{
    m_state.EndCountdown = winCountdown;
    m_state.WordFound = true;
}

void Scene::draw(SceneCanvas& into)
{
    SceneState& s = m_state;
    const ScenePictureTables& p = m_pictures;
    // Drawn from back to front. The mask lies wizardCount places after its picture: with two
    // wizards, picture 1 goes with mask 3.
    into.DrawMaskedFrame(s.WizardX, s.WizardY, wizardFrameHeight, s.WizardFrame,
        *p.WizardPictures[s.WizardIndex], *p.WizardPictures[s.WizardIndex + wizardCount]);
    const std::int32_t actorFrameHeight = s.ActorIndex == rat ? ratFrameHeight : dragonFrameHeight;
    into.DrawMaskedFrame(s.ActorX, s.ActorY, actorFrameHeight, s.ActorFrame, *p.ActorPictures[s.ActorIndex],
        *p.ActorMasks[s.ActorIndex]);
    into.DrawMaskedImage(s.CageX, s.CageY, *p.imgCage, *p.mskCage);
    s.ChainX = s.CageX + chainOffsetX;
    s.ChainY = s.CageY + chainOffsetY;
    into.DrawMaskedImage(s.ChainX, s.ChainY, *p.imgchain, *p.mskChain);
}

// Each step reads the state afresh: gameOver may have started a new game.
void Scene::tick(SceneEvents& events)
{
    SceneState& s = m_state;
    if (s.EndCountdown > 0)
        --s.EndCountdown;

    if (s.WordFound) {
        s.ActorIndex = rat;
        s.ActorY = s.WizardY;
        s.ActorX = ratX;
        // The countdown rests at 0, so this is raised again on each tick until start() resets the
        // state.
        if (s.EndCountdown == 0)
            events.gameOver(GameOutcome::Won);
    }

    if (s.WizardIndex == burningWizard) {
        events.playSoundNoStop(GameSound::Fire);
        if (s.WizardFrame > 0)
            --s.WizardFrame;
        if (s.EndCountdown == 0)
            events.gameOver(GameOutcome::Lost);
    }

    if (s.WizardIndex == wandWizard) {
        if (s.WizardFrame != 0) {
            --s.WizardFrame;
            if (s.WizardFrame < 0)
                s.WizardFrame = lastWandWizardFrame;
        }
        // The burning block above has already been passed, so it first runs on the next tick.
        // Without this switch a loss would never be reported, as only the burning wizard does
        // that.
        if (s.ActorIndex == escapedDragon && s.EndCountdown == wandBurnsAtCountdown) {
            s.WizardIndex = burningWizard;
            s.WizardFrame = firstBurningFrame;
        }
    }

    // The generator is drawn from only when the creature matches, so the order of these tests
    // decides how many random numbers a tick uses.
    if (s.ActorIndex == seatedDragon && chance())
        frameStep(s.ActorFrame);
    if (s.ActorIndex == wailingDragon) {
        if (s.CageY > cryBelowCageY)
            events.playSoundNoStop(GameSound::Cry);
        frameStep(s.ActorFrame);
    }
    if (s.ActorIndex == lyingDragon && s.ActorFrame == lastActorFrame && chance())
        frameStep(s.ActorFrame);
    // This sees the frame just changed above, so leaving the resting frame takes two steps in one
    // tick. The creature then runs on by itself until it wraps back to lastActorFrame and rests
    // again.
    if (s.ActorIndex == lyingDragon && s.ActorFrame != lastActorFrame)
        frameStep(s.ActorFrame);
    if (s.ActorIndex == escapedDragon)
        frameStep(s.ActorFrame);
    if (s.ActorIndex == rat && s.ActorFrame == lastActorFrame && chance())
        frameStep(s.ActorFrame);
    if (s.ActorIndex == rat && s.ActorFrame != lastActorFrame)
        frameStep(s.ActorFrame);

    if (s.CageY > s.CageTargetY)
        s.CageY -= cageStepPerTick;
    // A step may overshoot: with a target of 100, a cage that lands on 98 is set back to 100.
    if (s.CageY < s.CageTargetY)
        s.CageY = s.CageTargetY;

    // Y grows downwards, so this holds once the cage has risen far enough above the creature. The
    // index test stops the escape from restarting its own countdown on the next tick.
    if (s.ActorY - escapeClearance > s.CageY && s.ActorIndex < escapedDragon) {
        events.stopSound();
        events.playSoundNoStop(GameSound::Fire);
        s.ActorIndex = escapedDragon;
        s.ActorX = escapedActorX;
        s.ActorY = escapedActorY;
        s.EndCountdown = lossCountdown;
    }
}

} // namespace kelvaro
