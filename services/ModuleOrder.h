#pragma once

// The module start-up order: the modules of the program, each with at most one
// start-up and one shutdown step, started one after the other in the order they
// were added and stopped in exactly the reverse order. Nothing here depends on
// the order in which static objects are initialised: main() builds the list and
// runs it.
//
// A start-up step that fails (raises) ends start-up: the shutdown steps of the
// modules started so far, the failing one included, run in reverse order; then
// the last-resort report, a box captioned "Error" that reads "Runtime error 217
// at " followed by a code address as 8 hexadecimal digits, and the exit with
// code 217.

#include "services/SystemMessageBox.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kelvaro {

class ModuleOrder {
public:
    using Step = std::function<void()>;
    using ExitHook = std::function<void(int exitCode)>;
    using MainBlock = std::function<int()>;

    static constexpr int startUpFailureExitCode = 217;

    // Appends a module; either step may be empty (nothing to do).
    void add(std::string name, Step startUp = {}, Step shutDown = {});

    // Runs the start-up steps in order. Returns true when every module has
    // started. On a failure it stops the started modules, reports, and calls the
    // exit hook with 217; it returns false only when the hook returns.
    bool startUp();
    // Runs the shutdown steps of the started modules in reverse order; each runs
    // once. A failing shutdown step does not keep the others from running; the
    // failure is then reported like a failed start-up.
    void shutDown();

    // Starts the modules, runs the main block, and stops the modules, also when
    // the main block raises (the exception then goes on to the caller). Returns
    // the main block's result, or 217 when start-up failed and the exit hook
    // returned.
    int run(const MainBlock& mainBlock);

    // The hook that ends the process; std::exit by default.
    void setExitHook(ExitHook hook);
    // The box of the last-resort report (not owned); by default the system
    // message box installed at the time of the report.
    void setLastResortBox(SystemMessageBox* box);

    std::vector<std::string> moduleNames() const;
    // The modules started and not yet stopped, in start-up order.
    std::vector<std::string> startedModules() const;

    // "Runtime error 217 at XXXXXXXX".
    static std::string lastResortText(std::uint32_t codeAddress);
    static constexpr const char* lastResortCaption = "Error";

private:
    struct Module {
        std::string name;
        Step startUp;
        Step shutDown;
    };
    void stopStarted(bool reportFailure);
    void reportAndExit(std::uint32_t codeAddress);

    std::vector<Module> m_modules;
    // Modules [0, m_started) have run their start-up step (or failed in it) and
    // not yet their shutdown step.
    std::size_t m_started = 0;
    ExitHook m_exitHook;
    SystemMessageBox* m_lastResortBox = nullptr;
};

} // namespace kelvaro
