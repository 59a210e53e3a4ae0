// The page's program. The modules start in the program's order, and the page's
// script calls the entry points below as its events happen; the page never
// ends, so the modules are never stopped. There is no program folder and no
// file system: the page holds its wlist.txt, when it has one, and its help
// file in memory files (services/MemoryFiles.h), which the word list and the
// help file are read from; the start-up environment only seeds the generator.

#include "game/ProgramStartUp.h"
#include "game/TfMain.h"
#include "game/WindowLayout.h"
#include "game/WordList.h"
#include "platform/help/HelpFile.h"
#include "platform/web/WebAudioOutput.h"
#include "platform/web/WebMessageBox.h"
#include "platform/web/WebWindow.h"
#include "services/ApplicationObject.h"
#include "services/Exceptions.h"
#include "services/MemoryFiles.h"
#include "services/Random.h"
#include "services/SystemMessageBox.h"
#include "sound/AudioOutput.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>
#include <string>
#include <utility>

using namespace kelvaro;

EM_JS(void, kelvaroPageOpenHelpFile, (int context), { Module.kelvaroPage.openHelpFile(context); });
EM_JS(void, kelvaroPageShowHelp, (const char* text, int context),
    { Module.kelvaroPage.showHelp(UTF8ToString(text), context); });

namespace {

struct Program {
    // Text the script has just written for the next call that takes a name.
    std::string text;
    std::unique_ptr<MemoryFiles> files;
    WebMessageBox box;
    WebAudioOutput audio;
    WebWindow window;
    ModuleOrder modules;
    std::unique_ptr<MainBlockSettings> settings;
    std::unique_ptr<TfMain> form;
};

Program& program()
{
    static Program p;
    return p;
}

// What the script asks of a control's rectangle: 0 left, 1 top, 2 width,
// 3 height; any other number is answered by the caller (otherwise).
int rectPart(const WindowLayout::Rect& r, int what, int otherwise)
{
    switch (what) {
    case 0:
        return r.left;
    case 1:
        return r.top;
    case 2:
        return r.width;
    case 3:
        return r.height;
    default:
        return otherwise;
    }
}

// Runs an entry point's body, and answers failed in place of its answer when
// it raises: the error is reported as any other error of the program is (in
// the error box once the game has started, on the console before), and the
// script hears only the answer, so that no exception reaches the page.
template <typename Result, typename Body> Result reported(Result failed, Body body)
{
    try {
        return body();
    } catch (...) {
        applicationObject().handleException(&program().window, std::current_exception());
        return failed;
    }
}

} // namespace

extern "C" {

// Room for bytes of UTF-8 text, which the script writes there for the next
// call that takes a name or a folder; null when there is none.
EMSCRIPTEN_KEEPALIVE char* kelvaro_text_room(int bytes)
{
    return reported(static_cast<char*>(nullptr), [bytes] {
        Program& p = program();
        p.text.assign(static_cast<std::size_t>(std::max(bytes, 0)), '\0');
        return p.text.data();
    });
}

// The page's files are held in memory, in the folder named by the text just
// written (the page's address on its server, for the messages about them).
// Answers 0 when they cannot be.
EMSCRIPTEN_KEEPALIVE int kelvaro_use_memory_files()
{
    return reported(0, [] {
        Program& p = program();
        p.files = std::make_unique<MemoryFiles>(p.text);
        installMemoryFiles(p.files.get());
        return 1;
    });
}

// Holds a file of size bytes under the name just written, and answers where
// its bytes go, for the script to write them there, or null when it cannot be
// held. statedSize is the size the file states (at least size); readable is 0
// for a file that is there but cannot be opened.
EMSCRIPTEN_KEEPALIVE char* kelvaro_hold_file(int size, double statedSize, int readable)
{
    return reported(static_cast<char*>(nullptr), [size, statedSize, readable] {
        Program& p = program();
        if (!p.files)
            throw Exception("The page's files are not held in memory, so " + p.text + " cannot be held");
        MemoryFiles::File file;
        file.bytes.assign(static_cast<std::size_t>(std::max(size, 0)), '\0');
        // A figure from the script, kept within what a file can state.
        file.statedSize = std::isfinite(statedSize) && statedSize > 0
            ? static_cast<std::uint64_t>(std::min(statedSize, 9007199254740992.0))
            : 0;
        file.readable = readable != 0;
        return p.files->hold(p.text, std::move(file)).bytes.data();
    });
}

// The names of the page's files, as the game reads them: its word list, and
// its help file (known once the game has started).
EMSCRIPTEN_KEEPALIVE const char* kelvaro_word_file_name()
{
    return wordFileName;
}

EMSCRIPTEN_KEEPALIVE const char* kelvaro_help_file_name()
{
    return applicationObject().helpFile().c_str();
}

// hasSeed: the page was asked for a fixed seed (its "seed" parameter), which
// then replaces the clock at every seeding, as kelvaro-sim's --seed does.
EMSCRIPTEN_KEEPALIVE void kelvaro_start(int hasSeed, unsigned seed)
{
    Program& p = program();
    try {
        if (hasSeed != 0)
            setFixedSeed(seed);
        p.modules = programModules({ .startUp =
                                         [&p] {
                                             installSystemMessageBox(&p.box);
                                             installAudioOutput(&p.audio);
                                         },
            .shutDown = {},
            // The window seeds again when first activated.
            .environment = seedFromClock });
        // A module that fails to start ends the page's program with the
        // last-resort report, as it ends the desktop's.
        if (!p.modules.startUp())
            return;
        p.settings
            = std::make_unique<MainBlockSettings>([](int context) { kelvaroPageOpenHelpFile(context); });
        p.form = std::make_unique<TfMain>(p.window);
        p.form->FormCreate();
    } catch (...) {
        applicationObject().handleException(&p.window, std::current_exception());
        p.form.reset();
        return;
    }
    // Only a form that was created hears the page's events.
    p.window.attach(p.form.get());
    p.window.deliver([](WindowEvents& e) { e.FormActivate(); });
}

EMSCRIPTEN_KEEPALIVE void kelvaro_tile(int n)
{
    program().window.deliver([n](WindowEvents& e) { e.PanelClick(n); });
}

EMSCRIPTEN_KEEPALIVE void kelvaro_tick()
{
    program().window.deliver([](WindowEvents& e) { e.Timer1Timer(); });
}

EMSCRIPTEN_KEEPALIVE void kelvaro_new_game()
{
    program().window.deliver([](WindowEvents& e) { e.NewClick(); });
}

EMSCRIPTEN_KEEPALIVE void kelvaro_sound()
{
    program().window.deliver([](WindowEvents& e) { e.SoundClick(); });
}

EMSCRIPTEN_KEEPALIVE void kelvaro_help_topics()
{
    program().window.deliver([](WindowEvents& e) { e.HelpTopicsClick(); });
}

EMSCRIPTEN_KEEPALIVE void kelvaro_about()
{
    program().window.deliver([](WindowEvents& e) { e.AboutClick(); });
}

EMSCRIPTEN_KEEPALIVE void kelvaro_exit()
{
    program().window.deliver([](WindowEvents& e) { e.Exit1Click(); });
}

// The page holds the help file, when it has one: it is read with the
// desktop's rules and shown, or refused in a warning box.
EMSCRIPTEN_KEEPALIVE void kelvaro_help_file_ready(int context)
{
    const std::string& name = applicationObject().helpFile();
    try {
        kelvaroPageShowHelp(HelpFile::read(name).c_str(), context);
    } catch (const EHelpFileRefused& refused) {
        systemMessageBox().show("The help file \"" + name + "\" cannot be shown: " + refused.message() + ".",
            "Warning", MessageBoxStyle::ok | MessageBoxStyle::iconExclamation);
    } catch (...) {
        applicationObject().handleException(&program().window, std::current_exception());
    }
}

// The window's layout as the core has it (game/WindowLayout.h), read by the
// page's script when it builds the tiles, so that no figure is written twice.
EMSCRIPTEN_KEEPALIVE int kelvaro_first_tile()
{
    return WindowLayout::firstTile;
}

EMSCRIPTEN_KEEPALIVE int kelvaro_last_tile()
{
    return WindowLayout::lastTile;
}

// What the script needs of tile n: its rectangle's parts, and 4 its letter.
EMSCRIPTEN_KEEPALIVE int kelvaro_tile_layout(int n, int what)
{
    return rectPart(WindowLayout::tile(n), what, static_cast<int>(scene::tileLetter(n)));
}

// What the script needs of the window's other controls, by number: 0 the
// client area, 1 pnlLeft, 2 lblWord, 3 imgSpace, 4 btnExit; their rectangles'
// parts as for a tile, and 4 the font's character height in pixels (the
// window's font where the control has none of its own).
EMSCRIPTEN_KEEPALIVE int kelvaro_control_layout(int control, int what)
{
    switch (control) {
    case 1:
        return rectPart(WindowLayout::pnlLeft, what, WindowLayout::windowFontPixels);
    case 2:
        return rectPart(WindowLayout::lblWord, what, WindowLayout::wordFontPixels);
    case 3:
        return rectPart(WindowLayout::imgSpace, what, WindowLayout::windowFontPixels);
    case 4:
        return rectPart(WindowLayout::btnExit, what, WindowLayout::windowFontPixels);
    default:
        return rectPart({ 0, 0, WindowLayout::clientWidth, WindowLayout::clientHeight }, what,
            WindowLayout::windowFontPixels);
    }
}

// The character height of the tiles' letters, in pixels.
EMSCRIPTEN_KEEPALIVE int kelvaro_tile_font_pixels()
{
    return WindowLayout::tileFontPixels;
}

// The largest word file the game reads: the page stops reading an answer
// that goes past it, and gives the game a file that states a byte more.
EMSCRIPTEN_KEEPALIVE int kelvaro_word_file_limit()
{
    return static_cast<int>(WordList::maxFileBytes);
}

// The largest help file shown: the page reads no more of the answer than that
// and the piece that crosses it.
EMSCRIPTEN_KEEPALIVE int kelvaro_help_file_limit()
{
    return static_cast<int>(HelpFile::maxBytes);
}

EMSCRIPTEN_KEEPALIVE int kelvaro_timer_interval_ms()
{
    return WindowLayout::timerIntervalMs;
}

EMSCRIPTEN_KEEPALIVE void kelvaro_box_closed()
{
    program().window.boxClosed();
}

} // extern "C"
