#pragma once

// What the game's form tells a window, and nothing more: the window shows what
// the rules and the scene decide, and the game reads nothing back from it.
// Every platform implements it: the desktop with Qt widgets, the Windows
// program with Win32 windows, the page through its script, and the tests and
// kelvaro-sim headlessly. Events travel the other way, through WindowEvents.

#include "game/RowSpan.h"

#include <cstdint>
#include <string>

namespace kelvaro {

class Bitmap32;

// A colour as the window stores it: 0x00RRGGBB.
using TColor = std::uint32_t;
namespace Colors {
inline constexpr TColor black = 0x000000;
inline constexpr TColor red = 0xFF0000;
inline constexpr TColor green = 0x008000;
inline constexpr TColor grey = 0x808080;
inline constexpr TColor navy = 0x000080;
} // namespace Colors

enum class Bevel { Raised, Lowered };

class WindowLayer {
public:
    virtual ~WindowLayer() = default;

    // Letter tiles, numbered 2 to 27; tile n shows scene::tileLetter(n).
    virtual void setTileEnabled(int n, bool enabled) = 0;
    virtual void setTileCaptionColor(int n, TColor color) = 0;
    virtual void setTileBevel(int n, Bevel bevel) = 0;

    // The word label, lblWord. One char32_t is one character (a code point).
    virtual void setWordText(const std::u32string& text) = 0;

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

    // Closes the main window, which ends the program.
    virtual void closeWindow() = 0;
};

} // namespace kelvaro
