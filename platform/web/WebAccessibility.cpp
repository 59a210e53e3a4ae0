#include "platform/web/WebAccessibility.h"

#include "game/SpokenText.h"

#include <emscripten.h>

// The page's side of each call, in kelvaro-a11y.js.
EM_JS(void, kelvaroA11yDescribeTile, (int n, const char* text),
    { Module.kelvaroAccessibility.describeTile(n, UTF8ToString(text)); });
EM_JS(void, kelvaroA11yDescribeWord, (const char* text),
    { Module.kelvaroAccessibility.describeWord(UTF8ToString(text)); });
EM_JS(void, kelvaroA11yNameScene, (const char* text),
    { Module.kelvaroAccessibility.nameScene(UTF8ToString(text)); });
EM_JS(void, kelvaroA11yDescribeScene, (const char* text),
    { Module.kelvaroAccessibility.describeScene(UTF8ToString(text)); });
EM_JS(void, kelvaroA11yAnnounce, (const char* text),
    { Module.kelvaroAccessibility.announce(UTF8ToString(text)); });

namespace kelvaro {

void WebAccessibility::describeTile(int n, const std::string& text)
{
    std::string& said = m_tileTexts.at(static_cast<std::size_t>(n - WindowLayout::firstTile));
    if (said == text)
        return;
    said = text;
    kelvaroA11yDescribeTile(n, text.c_str());
}

void WebAccessibility::describeWord(const std::string& text)
{
    if (m_wordText == text)
        return;
    m_wordText = text;
    kelvaroA11yDescribeWord(text.c_str());
}

void WebAccessibility::describeScene(const std::string& text)
{
    if (m_sceneText == text)
        return;
    // The scene's name goes with its first description: the game's first
    // description comes once the page's script is there to take it.
    if (!m_sceneNamed)
        kelvaroA11yNameScene(std::string(sceneName).c_str());
    m_sceneNamed = true;
    m_sceneText = text;
    kelvaroA11yDescribeScene(text.c_str());
}

void WebAccessibility::announce(const std::string& text)
{
    kelvaroA11yAnnounce(text.c_str());
}

} // namespace kelvaro
