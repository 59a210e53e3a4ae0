#pragma once

// Runs the main window headlessly from a script of commands, one a line, and
// prints what happens as JSON lines. kelvaro-sim is a thin main around it; the
// tests drive it in-process and read the state back directly.

#include <cstddef>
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

// A script line that is not a command; the sim stops with status 2.
class ScriptError : public Exception {
    using Exception::Exception;
};

// The exit statuses of a run. A failure of the sim itself (the script cannot be
// read to its end, a frame or the output cannot be written, memory runs out)
// stops the run with its own status, apart from a script that is wrong.
inline constexpr int runCompleteStatus = 0;
inline constexpr int runFailedStatus = 1;
inline constexpr int scriptErrorStatus = 2;

// The longest script line: a command with the longest path that the system
// takes (4,095 bytes) and a comment beside it fit easily. A longer line, say
// from a file that is no script at all, stops the run instead of being held.
inline constexpr std::size_t maxScriptLineBytes = 8192;

class SimDriver {
public:
    // What the window is built from, and the simulated audio the sound bank
    // plays into (the caller starts the bank's module).
    struct Setup {
        const ResourceModule* resources = nullptr;
        // Moves the simulated audio clock on (called with 100 before every tick).
        std::function<void(int milliseconds)> advanceAudio;
        // The resource name of the sound playing, if any.
        std::function<std::optional<std::string>()> playingName;
        // Whether the window keeps the history of its boxes, descriptions and
        // help requests (the tests read it; kelvaro-sim needs none of it).
        HeadlessWindow::History history = HeadlessWindow::History::Kept;
    };

    SimDriver(std::ostream& out, Setup setup);
    ~SimDriver();
    SimDriver(const SimDriver&) = delete;
    SimDriver& operator=(const SimDriver&) = delete;

    // Runs one line; raises ScriptError for a line that is not a command.
    void runLine(std::string_view line);
    // Runs every line and answers the exit status: runCompleteStatus when the
    // script ran to its end; scriptErrorStatus after a line that is not a
    // command or is longer than maxScriptLineBytes; runFailedStatus when the
    // script cannot be read to its end, a frame or the output cannot be written
    // or memory runs out. What stops the run goes to errors with its line number.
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
    // Raises PngWriteError when the file cannot be written.
    void frame(const std::string& file);

private:
    // Runs a handler as the platform's message loop would: an exception that
    // escapes it goes to the error report, and the loop goes on.
    void handle(const std::function<void()>& handler);
    void print(const std::string& line);
    void requireWindow(std::string_view command) const;

    std::ostream& m_out;
    Setup m_setup;
    HeadlessWindow m_window { m_setup.history };
    std::unique_ptr<TfMain> m_form;
    std::int64_t m_ticks = 0;
};

// The error report's text for an exception: its message and a full stop.
std::string errorReportText(const std::exception& error);

} // namespace kelvaro
