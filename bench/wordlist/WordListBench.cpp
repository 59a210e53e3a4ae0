// The word list read from a file at its 16 MiB limit, and a word picked, beside
// the least that reading such a file can cost: reading it in the same pieces
// and counting its line breaks, as `wc -l` does. Two files: ordinary words
// (lower-case words of 3 to 12 letters, LF line ends) and the costliest file
// under the limit, 16 Mi empty lines.
//
// The heap's peak while the list is read is given as a counter, from every
// allocation of this program counted as the C library sizes it.

#include "game/WordList.h"
#include "tests/support/CountingAllocator.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

using kelvaro::WordList;

// The piece the yardstick reads at a time, the word list's own.
constexpr std::size_t pieceBytes = std::size_t { 64 } << 10U;

std::filesystem::path benchDir()
{
    static const std::filesystem::path dir = [] {
        auto path = std::filesystem::temp_directory_path()
            / ("kelvaro-wordlist-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
        return path;
    }();
    return dir;
}

// A file of exactly WordList::maxFileBytes bytes.
std::filesystem::path ordinaryWordsFile()
{
    static const std::filesystem::path file = [] {
        std::mt19937 generator(20270103);
        std::string text;
        text.reserve(WordList::maxFileBytes);
        while (text.size() < WordList::maxFileBytes) {
            const std::size_t length = 3 + generator() % 10;
            for (std::size_t k = 0; k < length; ++k)
                text.push_back(static_cast<char>('a' + generator() % 26));
            text.push_back('\n');
        }
        text.resize(WordList::maxFileBytes);
        text.back() = '\n';
        const auto path = benchDir() / "ordinary.txt";
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }();
    return file;
}

std::filesystem::path emptyLinesFile()
{
    static const std::filesystem::path file = [] {
        const auto path = benchDir() / "empty-lines.txt";
        std::ofstream(path, std::ios::binary) << std::string(WordList::maxFileBytes, '\n');
        return path;
    }();
    return file;
}

void readAndPick(benchmark::State& state, const std::filesystem::path& file)
{
    long long peak = 0;
    std::size_t count = 0;
    for (auto _ : state) {
        WordList list;
        peak = std::max(peak, kelvaro::test::peakAllocation([&] {
            list.replaceFromFile(file);
            benchmark::DoNotOptimize(list.pick());
        }));
        count = list.count();
    }
    state.counters["entries"] = static_cast<double>(count);
    state.counters["peak_MiB"] = static_cast<double>(peak) / (1 << 20);
}

void countLines(benchmark::State& state, const std::filesystem::path& file)
{
    std::vector<char> piece(pieceBytes);
    std::size_t lines = 0;
    for (auto _ : state) {
        const int fd = ::open(file.c_str(), O_RDONLY);
        if (fd < 0) {
            state.SkipWithError("cannot open the file");
            return;
        }
        lines = 0;
        for (;;) {
            const ssize_t got = ::read(fd, piece.data(), piece.size());
            if (got <= 0)
                break;
            lines += static_cast<std::size_t>(std::count(piece.data(), piece.data() + got, '\n'));
        }
        ::close(fd);
        benchmark::DoNotOptimize(lines);
    }
    state.counters["entries"] = static_cast<double>(lines);
}

void OrdinaryWords_WordList(benchmark::State& state)
{
    readAndPick(state, ordinaryWordsFile());
}
void OrdinaryWords_CountLines(benchmark::State& state)
{
    countLines(state, ordinaryWordsFile());
}
void EmptyLines_WordList(benchmark::State& state)
{
    readAndPick(state, emptyLinesFile());
}
void EmptyLines_CountLines(benchmark::State& state)
{
    countLines(state, emptyLinesFile());
}

BENCHMARK(OrdinaryWords_WordList)->Unit(benchmark::kMillisecond);
BENCHMARK(OrdinaryWords_CountLines)->Unit(benchmark::kMillisecond);
BENCHMARK(EmptyLines_WordList)->Unit(benchmark::kMillisecond);
BENCHMARK(EmptyLines_CountLines)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    std::filesystem::remove_all(benchDir(), ignored);
    return 0;
}
