#pragma once

// The desktop window and its form over a word list of one given word, on the
// offscreen platform, for the benchmarks that time what the player's actions
// cost the user-interface thread.

#include "game/TfMain.h"
#include "platform/qt/MainWindow.h"
#include "resources/Resources.h"
#include "sound/Wave.h"

#include <QApplication>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace kelvaro::bench {

// The game's sounds are not what is measured: the real bank takes them, and
// with no audio output installed it plays them into the silent one.
struct SilentSoundBank {
    SilentSoundBank() { InitWaveModule(); }
    ~SilentSoundBank() { DoneWaveModule(); }
    SilentSoundBank(const SilentSoundBank&) = delete;
    SilentSoundBank& operator=(const SilentSoundBank&) = delete;
};

inline QApplication& application()
{
    static int argc = 1;
    static char name[] = "kelvaro-bench";
    static char* argv[] = { name, nullptr };
    static QApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return *app;
}

// A window and its form over a word list of the given word, in a folder of
// its own that is the current one while the form reads the list, and is
// removed once the list is read. A benchmark keeps its desk for the rest of
// the program (see deskFor): a window destroyed at exit may outlive the
// toolkit's own statics, whose destruction order is not the program's.
struct Desk {
    explicit Desk(const std::string& word)
    {
        folder = std::filesystem::temp_directory_path()
            / ("kelvaro-desk-bench-" + std::to_string(::getpid()) + "-" + std::to_string(word.size()));
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "wlist.txt", std::ios::binary) << word;
        const std::filesystem::path previous = std::filesystem::current_path();
        std::filesystem::current_path(folder);
        form = std::make_unique<TfMain>(window, programModule());
        form->FormCreate();
        form->FormActivate();
        std::filesystem::current_path(previous);
        std::filesystem::remove_all(folder);
        QCoreApplication::processEvents();
    }
    Desk(const Desk&) = delete;
    Desk& operator=(const Desk&) = delete;

    // First, for the window needs it.
    QApplication& app = application();
    std::filesystem::path folder;
    MainWindow window;
    SilentSoundBank sound;
    std::unique_ptr<TfMain> form;
};

// The desk of a benchmark, made at its first call and never destroyed.
inline Desk& deskFor(const std::string& word)
{
    return *new Desk(word);
}

} // namespace kelvaro::bench
