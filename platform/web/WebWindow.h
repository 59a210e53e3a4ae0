#pragma once

// The main window in the page: the game's window calls become calls on the
// page's script (platform/web/page/kelvaro-page.js), which owns the canvas, the
// tile buttons, the word label, the menus, the timer and the dialogs.
//
// The page cannot wait inside a call for a dialog to close. A box is shown
// and the call returns at once; while it is open the window holds back every
// change the game makes to the tiles, the word and the scene, and the page
// holds back the timer, so that until the box is closed the page shows the
// moment the box was opened, as a desktop window does behind its modal box.

#include "game/WindowLayer.h"

#include <array>

namespace kelvaro {

class WebWindow : public WindowLayer {
public:
    char32_t tileCaption(int n) const override;
    void setTileEnabled(int n, bool enabled) override;
    TColor tileCaptionColor(int n) const override;
    void setTileCaptionColor(int n, TColor color) override;
    void setTileBevel(int n, Bevel bevel) override;

    std::u32string wordText() const override { return m_word; }
    void setWordText(const std::u32string& text) override;

    void setTimerEnabled(bool on) override;
    bool timerEnabled() const override { return m_timer; }

    bool soundChecked() const override { return m_sound; }
    void setSoundChecked(bool checked) override;

    void showInformation(const std::string& text) override;
    void openHelp(int context) override;
    void sceneChanged(const Bitmap32& scene) override;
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
    static constexpr int firstTile = 2;
    static constexpr int tileCount = 26;

    Tile& tile(int n);
    const Tile& tile(int n) const;
    void sendTile(int n) const;
    void sendWord() const;

    std::array<Tile, tileCount> m_tiles {};
    std::u32string m_word = U"Kelvaro";
    bool m_timer = false;
    bool m_sound = true;
    // True from showInformation until the page reports the box closed.
    bool m_boxOpen = false;
    // The scene presented while the box was open, sent when it closes.
    const Bitmap32* m_heldScene = nullptr;
};

} // namespace kelvaro
