/*
 * Turns game values passed as arguments into English phrases, keeping no state between calls. The
 * longer sentences are assembled from the shorter ones: guessSentence joins the tried letter with
 * spokenPattern and wrongCountText, and sceneDescription asks sceneOutcome first and falls back to
 * the wrong count. A change of wording in one helper therefore shows in each sentence built from
 * it.
 */
#include "game/SpokenText.h"

#include <algorithm>

#include "game/SceneConstants.h"
#include "game/Utf8.h"

namespace kelvaro {

using namespace scene;

namespace {
constexpr char32_t hiddenPlace = U'_';

std::string lettersCounted(std::size_t letters)
{
    if (letters == 0)
        return "no letters";
    return std::to_string(letters) + (letters == 1 ? " letter" : " letters");
}
} // namespace

std::string tileStateText(TileState state)
{
    switch (state) {
    case TileState::NotTried:
        return "not tried";
    case TileState::InWord:
        return "in the word";
    case TileState::NotInWord:
        return "not in the word";
    // The break leads to the same return that a value outside the four names reaches, so every
    // path yields a text.
    case TileState::Unavailable:
        break;
    }
    return "unavailable";
}

std::string spokenPattern(const WordPattern& pattern)
{
    // Rounds up, so a last place lacking its second character still counts: at two characters a
    // place, sizes 5 and 6 both give 3.
    const std::size_t places
        = (pattern.size() + WordPattern::charactersPerPlace - 1) / WordPattern::charactersPerPlace;
    if (places == 0)
        return "Magic Word, no letters";
    std::string text = "Magic Word, " + lettersCounted(places) + ": ";
    // Nobody listens to a thousand blanks, and a word of millions of letters
    // would make every guess build megabytes of speech: past the first places
    // the rest is only counted.
    const std::size_t spelt = std::min(places, spokenPlacesMost);
    for (std::size_t i = 0; i < spelt; ++i) {
        if (i > 0)
            text += ", ";
        const char32_t c = pattern.at(i * WordPattern::charactersPerPlace);
        if (c == hiddenPlace)
            text += "blank";
        else
            appendUtf8(text, c);
    }
    if (spelt < places)
        text += ", and " + std::to_string(places - spelt) + " more letters";
    return text;
}

std::string wrongCountText(int wrongCount)
{
    const int limit = wrongLettersToEscape;
    // 12 wrong letters read as "10 of 10", and a negative count reads as 0.
    return std::to_string(std::clamp(wrongCount, 0, limit)) + " of " + std::to_string(limit)
        + " wrong letters";
}

std::string sceneOutcome(std::int32_t actorIndex, std::int32_t wizardIndex, bool wordFound)
{
    if (wordFound || actorIndex == rat)
        return "The dragon has turned into a rat";
    // Tested before the escaped dragon because both can hold at once; in the other order the burnt
    // wand would go unreported then.
    if (wizardIndex == burningWizard)
        return "The wand has burnt away";
    if (actorIndex == escapedDragon)
        return "The dragon has escaped";
    return {};
}

// The wrong count is worked back from the cage's target, not from the length of wrongLetters: a
// target of 68 gives (128 - 68) / 20 = 3.
std::string sceneDescription(std::int32_t actorIndex, std::int32_t wizardIndex, bool wordFound,
    std::int32_t cageTargetY, std::u32string_view wrongLetters)
{
    std::string text = sceneOutcome(actorIndex, wizardIndex, wordFound);
    if (!text.empty())
        return text;
    // The cage rises by a fixed step at each wrong letter, so its target tells
    // how many there were in this game.
    text = wrongCountText(static_cast<int>((cageStartY - cageTargetY) / cageLiftPerWrongGuess));
    for (std::size_t i = 0; i < wrongLetters.size(); ++i) {
        text += i == 0 ? ": " : ", ";
        appendUtf8(text, wrongLetters[i]);
    }
    return text;
}

std::string guessSentence(
    char32_t letter, bool triedBefore, bool inWord, const WordPattern& pattern, int wrongCount)
{
    std::string text;
    appendUtf8(text, upperAsciiLetter(letter));
    if (triedBefore)
        text += inWord ? " was tried before and is in the word. "
                       : " was tried before and is not in the word. ";
    else
        text += inWord ? " is in the word. " : " is not in the word. ";
    text += spokenPattern(pattern) + ". " + wrongCountText(wrongCount) + ".";
    return text;
}

std::string gameStartSentence(std::size_t letters)
{
    return "New game. The Magic Word has " + lettersCounted(letters) + ".";
}

} // namespace kelvaro
