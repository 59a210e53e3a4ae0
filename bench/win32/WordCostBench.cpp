// What a very long word costs the Windows window under Wine, on the real GDI:
// a guess's new pattern given to the word label and painted, and the end
// box's text shortened to fit the screen (the work the window does before it
// hands the box its text). The word is the largest a wlist.txt holds, one
// line of 16 MiB, beside the five letters of "zebra". Prints the median and
// the slowest of each, in milliseconds.
//
//   wine bench_word_cost.exe [RUNS]

#include "game/WordPattern.h"
#include "platform/win32/BoxText.h"
#include "platform/win32/Win32MainWindow.h"
#include "platform/win32/system/WideText.h"
#include "tests/support/IdleWindowEvents.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>
#include <windows.h>

namespace {

using namespace kelvaro;

// The median and the slowest of runs of the work, in milliseconds.
void report(const char* what, int runs, const std::function<void(int)>& work)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        work(i);
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    std::printf("%-40s median %10.3f ms   slowest %10.3f ms   (%d runs)\n", what, times[times.size() / 2],
        times.back(), runs);
}

// The word as a wlist.txt of one line holds it: the letters over and over.
std::u32string repeated(std::u32string_view letters, std::size_t length)
{
    std::u32string word;
    word.reserve(length);
    while (word.size() < length)
        word += letters.substr(0, std::min(letters.size(), length - word.size()));
    return word;
}

void guessCost(Win32MainWindow& window, HWND frame, const char* what, const std::u32string& word, int runs)
{
    // Two patterns in turn, so that every run changes what the label shows:
    // all hidden, and all uncovered.
    const std::u32string hidden(word.size(), U'_');
    report(what, runs, [&](int i) {
        window.setWordText(WordPattern::ofPlaces(i % 2 == 0 ? word : hidden));
        ::RedrawWindow(frame, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    });
}

void boxCost(const char* what, const std::u32string& word, int runs)
{
    std::string message = "     Game Over!\r\nThe Magic Word was:\r\n\r\n   ";
    for (const char32_t c : word)
        message.push_back(static_cast<char>(c - U'a' + 'A'));
    std::size_t shown = 0;
    report(what, runs, [&](int) { shown = boxTextForScreen(utf8ToWide(message)).size(); });
    std::printf("%-40s %zu characters shown\n", "", shown);
}

} // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 11;
    const std::u32string huge = repeated(U"abcdefghijklmnopqrstuvwxyz", std::size_t { 16 } << 20);
    const std::u32string zebra = U"zebra";

    testing_support::IdleWindowEvents events;
    Win32MainWindow window(::GetModuleHandleW(nullptr));
    window.create(events);
    HWND frame = ::FindWindowW(nullptr, L"Kelvaro");
    if (frame == nullptr) {
        std::fprintf(stderr, "bench_word_cost: the window was not created\n");
        return 1;
    }
    ::ShowWindow(frame, SW_SHOWNORMAL);
    ::RedrawWindow(frame, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);

    guessCost(window, frame, "label, \"zebra\"", zebra, runs * 10);
    guessCost(window, frame, "label, 16 MiB on one line", huge, runs);
    boxCost("end box text, \"zebra\"", zebra, runs * 10);
    boxCost("end box text, 16 MiB on one line", repeated(U"abcdefghijklm", std::size_t { 16 } << 20), runs);
    return 0;
}
