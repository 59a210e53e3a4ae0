#pragma once

// What the game's form tells a window, and nothing more: the window shows what
// the rules and the scene decide, and the game reads nothing back from it.
// Every platform implements it: the desktop with Qt widgets, the Windows
// program with Win32 windows, the page through its script, and the tests and
// kelvaro-sim headlessly. Events travel the other way, through WindowEvents.

#include "game/RowSpan.h"
#include "game/TileView.h"
#include "game/WordPattern.h"

#include <string>

namespace kelvaro {

class Bitmap32;

class WindowLayer {
public:
    virtual ~WindowLayer() = default;

    // Letter tiles, numbered 2 to 27; tile n shows scene::tileLetter(n). Until
    // the form first sets a tile it keeps its design-time look (enabled, green,
    // raised) and is unavailable to a reader: no game has started.
    virtual void setTile(int n, const TileView& view) = 0;

    // The word label, lblWord. One char32_t is one character (a code point).
    // The pattern is valid only during the call: a window keeps what it shows,
    // which for a long word is much less than the pattern.
    virtual void setWordText(const WordPattern& pattern) = 0;

    // Timer1: while on, the platform delivers WindowEvents::Timer1Timer every 100 ms.
    virtual void setTimerEnabled(bool on) = 0;

    // The check mark of Game > Sound, which shows the game's sound setting.
    virtual void setSoundChecked(bool checked) = 0;

    // The platform's modal information box: caption "Information", one OK
    // button, centred; returns when the player has closed it. The text is UTF-8
    // and may hold CR LF line breaks.
    virtual void showInformation(const std::string& text) = 0;

    // Opens the help file at a help context.
    virtual void openHelp(int context) = 0;

    // The scene image was presented anew (PresentWorkImage) and differs from
    // the last one shown within rows (all of them at the first present); the
    // bitmap stays valid and at its size for as long as the window lives, and
    // a window may repaint only those rows.
    virtual void sceneChanged(const Bitmap32& scene, RowSpan rows) = 0;

    // What the scene now shows, in words for a screen reader (UTF-8); called when
    // the text changes, not on every tick. A window without an accessibility
    // layer has nothing to do with it.
    virtual void sceneDescribed(const std::string& text) { static_cast<void>(text); }

    // A sentence a screen reader should speak at once (UTF-8): what a guess
    // did, that a game has started, and each turn of the game's end. A window
    // without an accessibility layer has nothing to do with it.
    virtual void announce(const std::string& text) { static_cast<void>(text); }

    // Closes the main window, which ends the program.
    virtual void closeWindow() = 0;
};

} // namespace kelvaro
