#pragma once

// The main window in the page: the game's window calls become calls on the
// page's script (platform/web/page/kelvaro-page.js), which owns the canvas, the
// tile buttons, the word label, the menus, the timer and the dialogs. The
// page's events come back through the program's entry points (WebMain.cpp) and
// go to the form through deliver(); an exception escaping a handler goes to
// the application object's report and the page goes on.
//
// The page cannot wait inside a call for a dialog to close. A box is shown
// and the call returns at once. While an end-of-game box is open (the game
// switched its timer off to show it) the window holds back every change the
// game makes to the tiles, the word and the scene, and the page holds back the
// timer, so that until the box is closed the page shows the moment the box was
// opened, as a desktop window does behind its modal box. A box opened while the
// timer runs (About) holds nothing back, and the scene ticks on behind it.

#include "game/WindowEvents.h"
#include "game/WindowLayer.h"
#include "game/WindowLayout.h"
#include "platform/web/WebAccessibility.h"

#include <array>
#include <functional>

namespace kelvaro {

class WebWindow : public WindowLayer {
public:
    // The form that receives the page's events; none until the program has started.
    void attach(WindowEvents* events) { m_events = events; }
    // Runs a handler of the attached form, if any; what it raises is reported.
    void deliver(const std::function<void(WindowEvents&)>& handler);

    void setTile(int n, const TileView& view) override;

    void setWordText(const WordPattern& pattern) override;

    void setTimerEnabled(bool on) override;

    void setSoundChecked(bool checked) override;

    void showInformation(const std::string& text) override;
    void openHelp(int context) override;
    void sceneChanged(const Bitmap32& scene, RowSpan rows) override;
    void sceneDescribed(const std::string& text) override;
    void announce(const std::string& text) override;
    void closeWindow() override;

    // The page closed the box: the held-back state goes to the page.
    void boxClosed();
    bool boxOpen() const { return m_boxOpen; }

private:
    using Tiles = std::array<TileView, WindowLayout::lastTile - WindowLayout::firstTile + 1>;
    static Tiles designTimeTiles();
    TileView& tile(int n);
    const TileView& tile(int n) const;
    void sendTile(int n);
    void sendWord();

    WindowEvents* m_events = nullptr;
    Tiles m_tiles = designTimeTiles();
    // What the label shows: the caption, then as much of the pattern as fits.
    std::u32string m_word = U"Kelvaro";
    // The pattern as a reader hears it.
    std::string m_wordSpoken;
    // The label holds its design-time caption until the first game shows a pattern.
    bool m_patternShown = false;
    std::string m_sceneDescription;
    // The sentences spoken while a box held the window, said when it closes.
    std::string m_heldAnnouncement;
    WebAccessibility m_accessibility;
    // The timer as the game last set it: whether a box holds the game.
    bool m_timer = false;
    // True from the showInformation of a box that holds the game (one opened
    // with the timer off) until the page reports it closed.
    bool m_boxOpen = false;
    // The scene presented while the box was open, sent when it closes.
    const Bitmap32* m_heldScene = nullptr;
};

} // namespace kelvaro
