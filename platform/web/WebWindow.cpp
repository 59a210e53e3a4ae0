#include "platform/web/WebWindow.h"

#include "game/Bitmap32.h"
#include "game/SpokenText.h"
#include "game/Utf8.h"
#include "services/ApplicationObject.h"
#include "services/Exceptions.h"

#include <emscripten.h>

#include <algorithm>
#include <exception>

// The page's side of each call, in kelvaro-page.js.
EM_JS(void, kelvaroPageSetTile, (int n, int enabled, int color, int lowered),
    { Module.kelvaroPage.setTile(n, enabled != 0, color, lowered != 0); });
EM_JS(void, kelvaroPageSetWord, (const char* text), { Module.kelvaroPage.setWord(UTF8ToString(text)); });
EM_JS(void, kelvaroPageSetTimer, (int on), { Module.kelvaroPage.setTimer(on != 0); });
EM_JS(void, kelvaroPageSetSound, (int on), { Module.kelvaroPage.setSound(on != 0); });
EM_JS(void, kelvaroPageShowInformation, (const char* text, int holds),
    { Module.kelvaroPage.showInformation(UTF8ToString(text), holds != 0); });
EM_JS(void, kelvaroPagePresent, (const void* pixels, int width, int height, int firstRow, int endRow),
    { Module.kelvaroPage.present(pixels, width, height, firstRow, endRow); });
EM_JS(void, kelvaroPageClose, (), { Module.kelvaroPage.close(); });
// The widest the word label can be, in CSS pixels: no wider than the screen in
// either orientation, nor than the browser's window.
EM_JS(int, kelvaroPageWidestLabel, (),
    { return Math.max(screen.width, screen.height, window.innerWidth) | 0; });

namespace kelvaro {

WebWindow::Tiles WebWindow::designTimeTiles()
{
    Tiles tiles;
    tiles.fill(designTimeTile);
    return tiles;
}

TileView& WebWindow::tile(int n)
{
    if (n < WindowLayout::firstTile || n > WindowLayout::lastTile)
        throw ERangeError("No letter tile " + std::to_string(n));
    return m_tiles[static_cast<std::size_t>(n - WindowLayout::firstTile)];
}

const TileView& WebWindow::tile(int n) const
{
    return const_cast<WebWindow*>(this)->tile(n);
}

void WebWindow::deliver(const std::function<void(WindowEvents&)>& handler)
{
    if (m_events == nullptr)
        return;
    try {
        handler(*m_events);
    } catch (...) {
        applicationObject().handleException(this, std::current_exception());
    }
}

void WebWindow::setTile(int n, const TileView& view)
{
    tile(n) = view;
    sendTile(n);
}

void WebWindow::setWordText(const WordPattern& pattern)
{
    // The label centres a pattern that fits and lets one too long for it run
    // out past its right edge, so it is given only the beginning it can show,
    // and a reader only the first places spelt out: a word of millions of
    // letters costs a guess no more than a short one.
    m_word = pattern.leadingPart(static_cast<std::size_t>(std::max(kelvaroPageWidestLabel(), 1)));
    m_wordSpoken = spokenPattern(pattern);
    m_patternShown = true;
    sendWord();
}

void WebWindow::setTimerEnabled(bool on)
{
    m_timer = on;
    kelvaroPageSetTimer(on ? 1 : 0);
}

void WebWindow::setSoundChecked(bool checked)
{
    kelvaroPageSetSound(checked ? 1 : 0);
}

void WebWindow::showInformation(const std::string& text)
{
    // The end of a game switches the timer off before its message, and the
    // game goes on only once the box is closed, so that box holds the window's
    // state back. A box opened while the timer runs (About) holds nothing: on
    // the desktop the scene goes on moving behind it.
    const bool holds = !m_timer;
    if (holds)
        m_boxOpen = true;
    kelvaroPageShowInformation(text.c_str(), holds ? 1 : 0);
}

void WebWindow::boxClosed()
{
    if (!m_boxOpen)
        return;
    m_boxOpen = false;
    for (int n = WindowLayout::firstTile; n <= WindowLayout::lastTile; ++n)
        sendTile(n);
    sendWord();
    m_accessibility.describeScene(m_sceneDescription);
    if (!m_heldAnnouncement.empty())
        m_accessibility.announce(m_heldAnnouncement);
    m_heldAnnouncement.clear();
    if (m_heldScene != nullptr)
        sceneChanged(*m_heldScene, RowSpan { 0, m_heldScene->height() });
    m_heldScene = nullptr;
}

void WebWindow::openHelp(int context)
{
    // The application's help file and handler, as on the desktop.
    applicationObject().showHelp(context);
}

void WebWindow::sceneChanged(const Bitmap32& scene, RowSpan rows)
{
    // A scene held while a box is open is shown whole when it closes.
    if (m_boxOpen) {
        m_heldScene = &scene;
        return;
    }
    kelvaroPagePresent(scene.data(), scene.width(), scene.height(), rows.begin, rows.end);
}

void WebWindow::sceneDescribed(const std::string& text)
{
    // Held while a box holds the window, as the picture is.
    m_sceneDescription = text;
    if (!m_boxOpen)
        m_accessibility.describeScene(text);
}

void WebWindow::announce(const std::string& text)
{
    // What is said while a box holds the window (the next game's start) is
    // said once the box has closed, when the player is back in that game.
    if (!m_boxOpen) {
        m_accessibility.announce(text);
        return;
    }
    m_heldAnnouncement += (m_heldAnnouncement.empty() ? "" : " ") + text;
}

void WebWindow::closeWindow()
{
    // A closed window ends the program: nothing the page sends reaches the form again.
    m_timer = false;
    m_events = nullptr;
    kelvaroPageClose();
}

void WebWindow::sendTile(int n)
{
    if (m_boxOpen)
        return;
    const TileView& t = tile(n);
    kelvaroPageSetTile(n, t.enabled ? 1 : 0, static_cast<int>(t.color), t.bevel == Bevel::Lowered ? 1 : 0);
    m_accessibility.describeTile(n, tileStateText(t.state));
}

void WebWindow::sendWord()
{
    if (m_boxOpen)
        return;
    kelvaroPageSetWord(u32ToUtf8(m_word).c_str());
    if (m_patternShown)
        m_accessibility.describeWord(m_wordSpoken);
}

} // namespace kelvaro
