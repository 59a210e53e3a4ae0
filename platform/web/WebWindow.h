#pragma once

// The main window in the page: the game's window calls become calls on the
// page's script (platform/web/page/kelvaro-page.js), which owns the canvas, the
// tile buttons, the word label, the menus, the timer and the dialogs. The
// page's events come back through the program's entry points (WebMain.cpp) and
// go to the form through deliver(); an exception escaping a handler goes to
// the application object's report and the page goes on.
//
// The page cannot wait inside a call for a dialog to close. A box is shown
// and the call returns at once; while it is open the window holds back every
// change the game makes to the tiles, the word and the scene, and the page
// holds back the timer, so that until the box is closed the page shows the
// moment the box was opened, as a desktop window does behind its modal box.

#include "game/WindowEvents.h"
#include "game/WindowLayer.h"
#include "game/WindowLayout.h"

#include <array>
#include <functional>

namespace kelvaro {

class WebWindow : public WindowLayer {
public:
    // The form that receives the page's events; none until the program has started.
    void attach(WindowEvents* events) { m_events = events; }
    // Runs a handler of the attached form, if any; what it raises is reported.
    void deliver(const std::function<void(WindowEvents&)>& handler);

    void setTileEnabled(int n, bool enabled) override;
    void setTileCaptionColor(int n, TColor color) override;
    void setTileBevel(int n, Bevel bevel) override;

    void setWordText(const std::u32string& text) override;

    void setTimerEnabled(bool on) override;

    void setSoundChecked(bool checked) override;

    void showInformation(const std::string& text) override;
    void openHelp(int context) override;
    void sceneChanged(const Bitmap32& scene, RowSpan rows) override;
    void closeWindow() override;

    // The page closed the box: the held-back state goes to the page.
    void boxClosed();
    bool boxOpen() const { return m_boxOpen; }

private:
    struct Tile {
        bool enabled = true;
        TColor color = Colors::green;
        Bevel bevel = Bevel::Raised;
    };
    Tile& tile(int n);
    const Tile& tile(int n) const;
    void sendTile(int n) const;
    void sendWord() const;

    WindowEvents* m_events = nullptr;
    std::array<Tile, WindowLayout::lastTile - WindowLayout::firstTile + 1> m_tiles {};
    std::u32string m_word = U"Kelvaro";
    // True from showInformation until the page reports the box closed.
    bool m_boxOpen = false;
    // The scene presented while the box was open, sent when it closes.
    const Bitmap32* m_heldScene = nullptr;
};

} // namespace kelvaro
