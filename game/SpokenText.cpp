#include "game/SpokenText.h"

#include <algorithm>

#include "game/SceneConstants.h"
#include "game/Utf8.h"

namespace kelvaro {

using namespace scene;

namespace {
// A place of the pattern takes its character and a blank.
constexpr std::size_t charactersPerPlace = 2;
constexpr char32_t hiddenPlace = U'_';

bool patternHolds(std::u32string_view pattern, char32_t lowerLetter)
{
    for (std::size_t i = 0; i < pattern.size(); i += charactersPerPlace)
        if (pattern[i] == lowerLetter)
            return true;
    return false;
}
} // namespace

TileState tileState(bool enabled, TColor captionColor, char32_t letter, std::u32string_view pattern)
{
    if (!enabled)
        return TileState::Unavailable;
    if (captionColor == Colors::black)
        return TileState::NotTried;
    if (captionColor == Colors::green || patternHolds(pattern, lowerAsciiLetter(letter)))
        return TileState::InWord;
    return TileState::NotInWord;
}

std::string tileStateText(TileState state)
{
    switch (state) {
    case TileState::NotTried:
        return "not tried";
    case TileState::InWord:
        return "in the word";
    case TileState::NotInWord:
        return "not in the word";
    case TileState::Unavailable:
        break;
    }
    return "unavailable";
}

std::string tileDescription(
    bool patternShown, bool enabled, TColor captionColor, char32_t letter, std::u32string_view pattern)
{
    return tileStateText(tileState(patternShown && enabled, captionColor, letter, pattern));
}

std::string spokenPattern(std::u32string_view pattern)
{
    const std::size_t places = (pattern.size() + charactersPerPlace - 1) / charactersPerPlace;
    if (places == 0)
        return "Magic Word, no letters";
    std::string text = "Magic Word, " + std::to_string(places) + (places == 1 ? " letter: " : " letters: ");
    // Nobody listens to a thousand blanks, and a word of millions of letters
    // would make every guess build megabytes of speech: past the first places
    // the rest is only counted.
    const std::size_t spelt = std::min(places, spokenPlacesMost);
    for (std::size_t i = 0; i < spelt; ++i) {
        if (i > 0)
            text += ", ";
        const char32_t c = pattern[i * charactersPerPlace];
        if (c == hiddenPlace)
            text += "blank";
        else
            appendUtf8(text, c);
    }
    if (spelt < places)
        text += ", and " + std::to_string(places - spelt) + " more letters";
    return text;
}

std::string sceneDescription(
    std::int32_t actorIndex, std::int32_t wizardIndex, bool wordFound, std::int32_t cageTargetY)
{
    if (wordFound || actorIndex == rat)
        return "The dragon has turned into a rat";
    if (wizardIndex == burningWizard)
        return "The wand has burnt away";
    if (actorIndex == escapedDragon)
        return "The dragon has escaped";
    // Wrong letters after the last one that counts still lift the cage, but the
    // dragon is already on its way out: the count stops at the limit.
    const int limit = wrongLettersToEscape;
    const int wrong
        = std::clamp(static_cast<int>((cageStartY - cageTargetY) / cageLiftPerWrongGuess), 0, limit);
    return std::to_string(wrong) + " of " + std::to_string(limit) + " wrong letters";
}

} // namespace kelvaro
