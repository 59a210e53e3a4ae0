#pragma once

// Runs the main window headlessly from a script of commands, one a line, and
// prints what happens as JSON lines. kelvaro-sim is a thin main around it; the
// tests drive it in-process and read the state back directly.

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "game/TfMain.h"
#include "platform/headless/HeadlessWindow.h"
#include "services/Exceptions.h"

namespace kelvaro {

class ResourceModule;
class WaveBank;

// A script line that is not a command; the sim stops with status 2.
class ScriptError : public Exception {
    using Exception::Exception;
};

class SimDriver {
public:
    // What the window is built from, and the simulated audio it plays through.
    struct Setup {
        const ResourceModule* resources = nullptr;
        WaveBank* waves = nullptr;
        // Moves the simulated audio clock on (called with 100 before every tick).
        std::function<void(int milliseconds)> advanceAudio;
        // The resource name of the sound playing, if any.
        std::function<std::optional<std::string>()> playingName;
    };

    SimDriver(std::ostream& out, Setup setup);
    ~SimDriver();
    SimDriver(const SimDriver&) = delete;
    SimDriver& operator=(const SimDriver&) = delete;

    // Runs one line; raises ScriptError for a line that is not a command.
    void runLine(std::string_view line);
    // Runs every line; answers the exit status (0, or 2 after a bad line, which is
    // reported on errors with its line number).
    int runScript(std::istream& script, std::ostream& errors);

    // Prints a sound event; the audio output's listener calls it.
    void soundEvent(std::string_view op, const std::optional<std::string>& name, bool started);

    // The state line that `state` prints.
    std::string stateJson() const;

    bool hasWindow() const { return m_form != nullptr; }
    TfMain& form();
    HeadlessWindow& window() { return m_window; }
    std::int64_t ticks() const { return m_ticks; }

    // The commands, also callable directly.
    void start();
    void click(int tile);
    void letter(char32_t letter);
    void tick(std::int64_t count = 1);
    void newGame();
    void toggleSound();
    void state();
    void frame(const std::string& file);

private:
    // Runs a handler as the platform's message loop would: an exception that
    // escapes it goes to the error report, and the loop goes on.
    void handle(const std::function<void()>& handler);
    void print(const std::string& line);
    void requireWindow(std::string_view command) const;

    std::ostream& m_out;
    Setup m_setup;
    HeadlessWindow m_window;
    std::unique_ptr<TfMain> m_form;
    std::int64_t m_ticks = 0;
};

// The error report's text for an exception: its message and a full stop.
std::string errorReportText(const std::exception& error);

} // namespace kelvaro
