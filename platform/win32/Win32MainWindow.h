#pragma once

// The main window on Windows, plain USER32 and GDI32: the bevelled left panel
// holding the word label and the scene, the 26 letter tiles as owner-drawn
// panels, the Exit button with the focus, and the menu with its F1/F2
// accelerators from Kelvaro.rc. It implements the window layer for TfMain and
// hands every event to it; an exception escaping a handler goes to the
// application object's report and the message loop goes on. The tiles, the
// label and the scene are windows of their own, which answer screen readers
// (Win32WindowAccessibility); the thread must have entered a COM apartment
// before the window is created.

#include "game/WindowEvents.h"
#include "game/WindowLayer.h"
#include "game/WindowLayout.h"
#include "platform/win32/Win32WindowAccessibility.h"

#include <array>
#include <functional>
#include <string>
#include <windows.h>

namespace kelvaro {

class Win32MainWindow final : public WindowLayer {
public:
    explicit Win32MainWindow(HINSTANCE instance);
    ~Win32MainWindow() override;
    Win32MainWindow(const Win32MainWindow&) = delete;
    Win32MainWindow& operator=(const Win32MainWindow&) = delete;

    // Creates the window and its controls for the form (FormCreate runs
    // here), centred on the screen and not shown yet.
    void create(WindowEvents& events);
    void showCentred();
    // The message loop; answers the exit code once the window has closed.
    int run();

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

    // What the window shows, read back by its accessibility and the tests.
    char32_t tileCaption(int n) const;
    TColor tileCaptionColor(int n) const;
    bool tileEnabled(int n) const;
    TileState tileState(int n) const;
    // The part of the word pattern the label shows (all of a short one).
    const std::u32string& wordText() const;
    // The word pattern as a reader hears it; empty before the first game.
    const std::string& wordSpoken() const;

    // Tile n takes a click now: it is enabled and no modal box holds the window.
    bool takesTileClick(int n) const;
    // Clicks tile n once the message loop next runs, as the mouse does; for a
    // screen reader's press, which must not run the game inside its question.
    void clickTileLater(int n);

private:
    struct Tile {
        HWND handle = nullptr;
        TileView view = designTimeTile;
        // The left button went down on the tile and has not come up yet.
        bool pressed = false;
    };

    static LRESULT CALLBACK mainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK panelProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK tileProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK wordProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK sceneProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK alertProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handleMain(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handleTile(int n, UINT message, WPARAM wParam, LPARAM lParam);
    void paintPanel(HWND panel);
    void paintWord();
    void paintScene();
    void paintTile(int n);
    // The one way a tile is clicked, by the mouse or by a reader's press.
    void clickTile(int n);
    void command(int id);
    // Runs a handler of the form; what it raises is reported and goes no further.
    void guarded(const std::function<void()>& handler);
    Tile& tile(int n);
    const Tile& tile(int n) const;

    HINSTANCE m_instance = nullptr;
    WindowEvents* m_events = nullptr;
    HWND m_window = nullptr;
    HWND m_panel = nullptr;
    HWND m_wordLabel = nullptr;
    HWND m_sceneImage = nullptr;
    // The game's sentences as an alert for screen readers (a pixel of the
    // window's background, beside the tiles, never painted otherwise).
    HWND m_alert = nullptr;
    HWND m_exit = nullptr;
    HMENU m_menu = nullptr;
    HACCEL m_accelerators = nullptr;
    HFONT m_windowFont = nullptr;
    HFONT m_tileFont = nullptr;
    HFONT m_wordFont = nullptr;
    std::array<Tile, WindowLayout::lastTile - WindowLayout::firstTile + 1> m_tiles {};
    std::u32string m_word = U"Kelvaro";
    std::string m_wordSpoken;
    bool m_timerOn = false;
    // The scene last presented; it stays valid while the window lives.
    const Bitmap32* m_scene = nullptr;
    Win32WindowAccessibility m_accessibility { *this };
};

} // namespace kelvaro
