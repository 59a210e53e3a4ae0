// kelvaro-sim [--seed N] [--dir DIR] [SCRIPT]: the main window without a screen
// or a sound card, driven by a script (from the file, or from standard input),
// printing one JSON object a line. DIR stands for the program's folder and
// becomes the current folder; N replaces the clock at both seedings.
#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <new>
#include <optional>
#include <string>

#include "platform/headless/sim/ProgramSim.h"
#include "services/Random.h"

namespace {

int usage(const std::string& problem)
{
    std::cerr << "kelvaro-sim: " << problem << "\nusage: kelvaro-sim [--seed N] [--dir DIR] [SCRIPT]\n";
    return kelvaro::scriptErrorStatus;
}

int run(int argc, char** argv)
{
    using namespace kelvaro;
    std::optional<std::uint32_t> seed;
    std::optional<std::string> dir;
    std::optional<std::string> scriptFile;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--seed" || arg == "--dir") {
            if (i + 1 >= argc)
                return usage(arg + " needs a value");
            const std::string value = argv[++i];
            if (arg == "--dir") {
                dir = value;
                continue;
            }
            std::uint32_t n = 0;
            const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), n);
            if (error != std::errc() || end != value.data() + value.size() || value.empty())
                return usage("--seed: \"" + value + "\" is not a number from 0 to 4294967295");
            seed = n;
        } else if (!scriptFile && (arg.empty() || arg[0] != '-' || arg == "-")) {
            scriptFile = arg;
        } else {
            return usage("unknown argument \"" + arg + "\"");
        }
    }

    std::ifstream scriptStream;
    if (scriptFile && *scriptFile != "-") {
        // Opened before the folder changes, so that a relative script path means
        // what it says on the command line. A folder opens, but holds no lines.
        std::error_code error;
        if (std::filesystem::is_directory(*scriptFile, error))
            return usage("cannot read the script " + *scriptFile + ": it is a folder");
        scriptStream.open(*scriptFile);
        if (!scriptStream)
            return usage("cannot read the script " + *scriptFile + ": " + std::strerror(errno));
    }
    if (dir) {
        std::error_code error;
        std::filesystem::current_path(*dir, error);
        if (error)
            return usage("cannot make " + *dir + " the program's folder: " + error.message());
    }

    // The start-up environment's seeding; the window seeds again when first activated.
    setFixedSeed(seed);
    seedFromClock();

    ProgramSim sim(std::cout);
    return sim.driver().runScript(
        scriptStream.is_open() ? static_cast<std::istream&>(scriptStream) : std::cin, std::cerr);
}

} // namespace

int main(int argc, char** argv)
{
    // Standard input read through the C library would take a read error for the
    // end of the script; apart from it, a failed read marks the stream bad.
    std::ios::sync_with_stdio(false);
    try {
        return run(argc, argv);
    } catch (const std::bad_alloc&) {
        std::cerr << "kelvaro-sim: out of memory\n";
    } catch (const std::exception& error) {
        std::cerr << "kelvaro-sim: " << error.what() << '\n';
    }
    return kelvaro::runFailedStatus;
}
