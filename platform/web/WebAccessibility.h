#pragma once

// What the page's reader is told, handed to the page's accessibility script
// (platform/web/page/kelvaro-a11y.js). Every text is the game's own
// (game/SpokenText.h); this class remembers what the page was last told, so
// that a description goes across only when it has changed and a reader hears
// of no change that is none.

#include "game/WindowLayout.h"

#include <array>
#include <string>

namespace kelvaro {

class WebAccessibility {
public:
    // Tile n's state, in words.
    void describeTile(int n, const std::string& text);
    // The word pattern spelt for a reader.
    void describeWord(const std::string& text);
    void describeScene(const std::string& text);
    // A sentence spoken at once, even when it repeats the last one.
    void announce(const std::string& text);

private:
    std::array<std::string, WindowLayout::lastTile - WindowLayout::firstTile + 1> m_tileTexts {};
    std::string m_wordText;
    std::string m_sceneText;
    bool m_sceneNamed = false;
};

} // namespace kelvaro
