// The golden traces of kelvaro-sim: a fixed set of generated scripts whose whole
// output (every JSON line the sim prints, and the SHA-256 of the scene at every
// `frame` command) was recorded once and must never change. A refactoring of the
// game that moves a tick, a pixel or a sound call shows here.
//
//   kelvaro_golden record FILE COUNT   writes the digests of scripts 0 to COUNT - 1
//   kelvaro_golden check FILE [FIRST END]
//                                      replays the scripts listed in FILE (or those
//                                      numbered FIRST to END - 1) and compares; the
//                                      trace of a script that differs goes into
//                                      golden-actual/ of the build folder
//   kelvaro_golden script N            prints script N
//   kelvaro_golden trace N             prints the whole trace of script N, for a diff
//                                      between two builds when a check fails
//   kelvaro_golden agrees SIM FIRST END
//                                      runs scripts FIRST to END - 1 through the
//                                      kelvaro-sim program SIM and checks that it
//                                      prints the trace, but for the frame lines
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>

#include "bytes/LittleEndian.h"
#include "game/Bitmap32.h"
#include "platform/headless/sim/ProgramSim.h"
#include "services/Random.h"
#include "tests/game/GameFixture.h"
#include "tests/golden/ScriptGenerator.h"
#include "tests/golden/Sha256.h"

namespace {

using namespace kelvaro;
using namespace kelvaro::golden;

// One script's record: how many lines its trace has, and the trace's digest.
struct Record {
    std::size_t lines = 0;
    std::string digest;
    friend bool operator==(const Record&, const Record&) = default;
};

// The digest of a picture: its size, then its pixels as little-endian 0xFFRRGGBB.
std::string frameDigest(const Bitmap32& picture)
{
    Sha256 digest;
    std::uint8_t size[8];
    littleEndian::write32(size, static_cast<std::uint32_t>(picture.width()));
    littleEndian::write32(size + 4, static_cast<std::uint32_t>(picture.height()));
    digest.add(size, sizeof size);
    std::string row(static_cast<std::size_t>(picture.width()) * 4, '\0');
    for (std::int32_t y = 0; y < picture.height(); ++y) {
        const std::uint32_t* pixels = picture.row(y);
        for (std::int32_t x = 0; x < picture.width(); ++x)
            littleEndian::write32(reinterpret_cast<std::uint8_t*>(row.data()) + 4 * x, pixels[x]);
        digest.add(row);
    }
    return digest.hex();
}

// Runs the script as kelvaro-sim --seed would, except that `frame` prints the
// scene's digest in place of writing a picture file.
std::string trace(const GoldenScript& script)
{
    // The program's folder, where wlist.txt is looked for.
    testing_support::ScratchFolder folder;
    if (!script.wordFile.empty())
        folder.write("wlist.txt", script.wordFile);
    setFixedSeed(script.seed);
    seedFromClock();

    std::ostringstream out;
    {
        ProgramSim sim(out);
        std::istringstream lines(script.text);
        std::string line;
        int number = 0;
        while (std::getline(lines, line)) {
            ++number;
            try {
                if (line.rfind("frame ", 0) == 0) {
                    if (!sim.driver().hasWindow())
                        throw ScriptError("frame: the window has not been created (no start)");
                    out << "{\"frame\":\"" << frameDigest(sim.driver().form().sceneImage()) << "\"}\n";
                } else {
                    sim.driver().runLine(line);
                }
            } catch (const ScriptError& error) {
                out << "script error at line " << number << ": " << error.what() << '\n';
                break;
            }
        }
    }
    setFixedSeed(std::nullopt);
    return out.str();
}

Record recordOf(const std::string& text)
{
    Record record;
    for (const char c : text)
        record.lines += c == '\n' ? 1 : 0;
    record.digest = sha256Hex(text);
    return record;
}

std::uint32_t parseNumber(const char* text)
{
    std::uint32_t value = 0;
    const std::string_view view(text);
    const auto [end, error] = std::from_chars(view.data(), view.data() + view.size(), value);
    if (error != std::errc() || end != view.data() + view.size() || view.empty())
        throw std::invalid_argument(std::string("not a number: ") + text);
    return value;
}

std::map<std::uint32_t, Record> readRecords(const std::string& file)
{
    std::ifstream in(file);
    if (!in)
        throw std::runtime_error("cannot read " + file);
    std::map<std::uint32_t, Record> records;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        std::uint32_t number = 0;
        Record record;
        if (!(fields >> number >> record.lines >> record.digest) || record.digest.size() != 64)
            throw std::runtime_error("a malformed line in " + file + ": " + line);
        records[number] = record;
    }
    if (records.empty())
        throw std::runtime_error(file + " lists no scripts");
    return records;
}

int record(const std::string& file, std::uint32_t count)
{
    std::ofstream out(file, std::ios::binary);
    out << "# kelvaro-sim golden traces: script number, lines of output, SHA-256 of the output.\n"
           "# Written by `kelvaro_golden record`; checked by `kelvaro_golden check`.\n";
    for (std::uint32_t n = 0; n < count; ++n) {
        const Record r = recordOf(trace(makeScript(n)));
        out << n << ' ' << r.lines << ' ' << r.digest << '\n';
    }
    return out ? 0 : 1;
}

int check(const std::string& file, std::uint32_t first, std::uint32_t end)
{
    const std::map<std::uint32_t, Record> records = readRecords(file);
    int checked = 0;
    int failed = 0;
    for (const auto& [number, expected] : records) {
        if (number < first || number >= end)
            continue;
        ++checked;
        const std::string text = trace(makeScript(number));
        const Record actual = recordOf(text);
        if (actual == expected)
            continue;
        ++failed;
        // Into the build folder, wherever the check was started from: a run in
        // the source tree leaves nothing there.
        const std::filesystem::path folder(KELVARO_GOLDEN_ACTUAL_DIR);
        std::filesystem::create_directories(folder);
        const std::filesystem::path saved = folder / ("golden-actual-" + std::to_string(number) + ".txt");
        std::ofstream out(saved, std::ios::binary);
        out << text;
        out.close();
        // A trace that could not be kept is said so, never named as if it were there.
        const std::string where
            = out ? "trace in " + saved.string() : "the trace could not be written to " + saved.string();
        std::cerr << "script " << number << ": expected " << expected.lines << " lines, " << expected.digest
                  << "; got " << actual.lines << " lines, " << actual.digest << " (" << where
                  << "; `kelvaro_golden trace " << number
                  << "` in the last good build gives the expected one)\n";
    }
    if (checked == 0) {
        std::cerr << "no script of " << file << " lies in the range\n";
        return 1;
    }
    std::cout << checked - failed << " of " << checked << " golden scripts replay exactly\n";
    return failed == 0 ? 0 : 1;
}

// kelvaro-sim itself, run on the script in a folder of its own, prints what the
// in-process trace holds apart from the frame digests (it writes the pictures).
int agrees(const std::string& program, std::uint32_t first, std::uint32_t end)
{
    // Named from here: the scripts run with their own folder current.
    const std::string sim = std::filesystem::absolute(program).string();
    int failed = 0;
    for (std::uint32_t number = first; number < end; ++number) {
        const GoldenScript script = makeScript(number);
        std::string expected;
        {
            std::istringstream lines(trace(script));
            std::string line;
            while (std::getline(lines, line))
                if (line.rfind("{\"frame\":", 0) != 0)
                    expected += line + '\n';
        }
        testing_support::ScratchFolder folder;
        folder.write("script.txt", script.text);
        if (!script.wordFile.empty())
            folder.write("wlist.txt", script.wordFile);
        // Double quotes, which both the POSIX shell and the Windows command line take.
        const auto quoted = [](const std::string& text) { return "\"" + text + "\""; };
        std::string command = quoted(sim) + " --seed " + std::to_string(script.seed) + " --dir "
            + quoted(folder.path().string()) + " " + quoted((folder.path() / "script.txt").string());
#ifdef _WIN32
        // The command interpreter drops the first and the last quote of a line
        // that holds more than two: one more pair keeps the line as written.
        command = quoted(command);
#endif
        std::string printed;
        FILE* pipe = ::popen(command.c_str(), "r");
        if (pipe == nullptr)
            throw std::runtime_error("cannot run " + sim);
        char buffer[4096];
        std::size_t got = 0;
        while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            printed.append(buffer, got);
        const int status = ::pclose(pipe);
        if (status != 0 || printed != expected) {
            ++failed;
            std::cerr << "script " << number << ": kelvaro-sim (status " << status << ") printed "
                      << recordOf(printed).lines << " lines where the trace has " << recordOf(expected).lines
                      << "\n";
        }
    }
    std::cout << (end - first) - static_cast<std::uint32_t>(failed) << " of " << end - first
              << " scripts print the same through kelvaro-sim\n";
    return failed == 0 ? 0 : 1;
}

int usage()
{
    std::cerr << "usage: kelvaro_golden record FILE COUNT | check FILE [FIRST END] | script N | trace N"
                 " | agrees SIM FIRST END\n";
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    try {
        const std::string mode = argc > 1 ? argv[1] : "";
        if (mode == "record" && argc == 4)
            return record(argv[2], parseNumber(argv[3]));
        if (mode == "check" && argc == 3)
            return check(argv[2], 0, UINT32_MAX);
        if (mode == "check" && argc == 5)
            return check(argv[2], parseNumber(argv[3]), parseNumber(argv[4]));
        if (mode == "agrees" && argc == 5)
            return agrees(argv[2], parseNumber(argv[3]), parseNumber(argv[4]));
        if (mode == "script" && argc == 3) {
            const GoldenScript script = makeScript(parseNumber(argv[2]));
            std::cout << "# seed " << script.seed << (script.wordFile.empty() ? "" : ", with a wlist.txt")
                      << '\n'
                      << script.text;
            return 0;
        }
        if (mode == "trace" && argc == 3) {
            std::cout << trace(makeScript(parseNumber(argv[2])));
            return 0;
        }
        return usage();
    } catch (const std::exception& error) {
        std::cerr << "kelvaro_golden: " << error.what() << '\n';
        return 1;
    }
}
