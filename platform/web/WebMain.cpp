// The page's program. The modules start in the desktop's order, and the page's
// script calls the entry points below as its events happen; the page never
// ends, so the modules are never stopped. There is no program folder: the
// current folder is the root of the page's in-memory file system, where the
// script puts the page's wlist.txt, when it has one, before it starts.

#include "game/HelpFile.h"
#include "game/TfMain.h"
#include "platform/web/WebAudioOutput.h"
#include "platform/web/WebMessageBox.h"
#include "platform/web/WebWindow.h"
#include "services/ApplicationObject.h"
#include "services/ErrorReport.h"
#include "services/Random.h"
#include "services/SystemMessageBox.h"
#include "sound/Wave.h"
#include "tables/TableModule.h"

#include <emscripten.h>

#include <exception>
#include <functional>
#include <memory>

using namespace kelvaro;

EM_JS(void, kelvaroPageOpenHelpFile, (int context), { Module.kelvaroPage.openHelpFile(context); });
EM_JS(void, kelvaroPageShowHelp, (const char* text, int context),
    { Module.kelvaroPage.showHelp(UTF8ToString(text), context); });

namespace {

const char* const applicationTitle = "Kelvaro";
const char* const helpFileName = "Kelvaro.HLP";

struct Program {
    WebMessageBox box;
    WebAudioOutput audio;
    WebWindow window;
    std::unique_ptr<TfMain> form;
};

Program& program()
{
    static Program p;
    return p;
}

// Every event runs guarded: an error that escapes it goes to the error report,
// as on the desktop, and the page goes on.
void guarded(const std::function<void(TfMain&)>& handler)
{
    Program& p = program();
    try {
        if (p.form)
            handler(*p.form);
    } catch (...) {
        applicationObject().handleException(&p.window, std::current_exception());
    }
}

} // namespace

extern "C" {

// hasSeed: the page was asked for a fixed seed (its "seed" parameter), which
// then replaces the clock at every seeding, as kelvaro-sim's --seed does.
EMSCRIPTEN_KEEPALIVE void kelvaro_start(int hasSeed, unsigned seed)
{
    Program& p = program();
    try {
        if (hasSeed != 0)
            setFixedSeed(seed);
        // The start-up environment's seeding; the window seeds again when first activated.
        seedFromClock();
        installSystemMessageBox(&p.box);
        installAudioOutput(&p.audio);
        InstallExceptionHandler();
        InitTableModule();
        InitWaveModule();
        applicationObject().setTitle(applicationTitle);
        applicationObject().setHelpFile(helpFileName);
        applicationObject().setHelpHandler([](int context) { kelvaroPageOpenHelpFile(context); });
        p.form = std::make_unique<TfMain>(p.window);
        p.form->FormCreate();
    } catch (...) {
        applicationObject().handleException(&p.window, std::current_exception());
        p.form.reset();
        return;
    }
    guarded([](TfMain& f) { f.FormActivate(); });
}

EMSCRIPTEN_KEEPALIVE void kelvaro_tile(int n)
{
    guarded([n](TfMain& f) { f.PanelClick(n); });
}

EMSCRIPTEN_KEEPALIVE void kelvaro_tick()
{
    guarded([](TfMain& f) { f.Timer1Timer(); });
}

EMSCRIPTEN_KEEPALIVE void kelvaro_new_game()
{
    guarded([](TfMain& f) { f.NewClick(); });
}

EMSCRIPTEN_KEEPALIVE void kelvaro_sound()
{
    guarded([](TfMain& f) { f.SoundClick(); });
}

EMSCRIPTEN_KEEPALIVE void kelvaro_help_topics()
{
    guarded([](TfMain& f) { f.HelpTopicsClick(); });
}

EMSCRIPTEN_KEEPALIVE void kelvaro_about()
{
    guarded([](TfMain& f) { f.AboutClick(); });
}

EMSCRIPTEN_KEEPALIVE void kelvaro_exit()
{
    guarded([](TfMain& f) { f.Exit1Click(); });
}

// The page has put the help file, when it has one, into the current folder:
// it is read with the desktop's rules and shown, or refused in a warning box.
EMSCRIPTEN_KEEPALIVE void kelvaro_help_file_ready(int context)
{
    const std::string& name = applicationObject().helpFile();
    try {
        kelvaroPageShowHelp(HelpFile::read(name).c_str(), context);
    } catch (const EHelpFileRefused& refused) {
        systemMessageBox().show("The help file \"" + name + "\" cannot be shown: " + refused.message() + ".",
            "Warning", MessageBoxStyle::ok | MessageBoxStyle::iconExclamation);
    }
}

EMSCRIPTEN_KEEPALIVE void kelvaro_box_closed()
{
    program().window.boxClosed();
}

} // extern "C"
