// Shows the last-resort report through the desktop's system box with no
// application object alive, as after a failed start-up, and checks where it
// went:
//   probe stderr   the report must appear on standard error (no screen)
//   probe screen   the report must appear in a box on the screen, not on
//                  standard error (someone answers the box)
// Exits with 0 when the report went where expected and was answered with OK.

#include "platform/qt/dialogs/QtSystemMessageBox.h"
#include "services/ModuleOrder.h"

#include <cstdio>
#include <string>
#include <unistd.h>

int main(int argc, char** argv)
{
    const std::string expected = argc > 1 ? argv[1] : "stderr";
    const std::string text = kelvaro::ModuleOrder::lastResortText(0x40A1B4);

    // Standard error goes to a file for the length of the box.
    std::FILE* captured = std::tmpfile();
    if (captured == nullptr)
        return 2;
    std::fflush(stderr);
    const int savedError = ::dup(STDERR_FILENO);
    ::dup2(::fileno(captured), STDERR_FILENO);

    kelvaro::QtSystemMessageBox box;
    const int answer
        = box.show(text, "Error", kelvaro::MessageBoxStyle::ok | kelvaro::MessageBoxStyle::iconHand);

    std::fflush(stderr);
    ::dup2(savedError, STDERR_FILENO);
    std::string errorOutput;
    std::rewind(captured);
    char buffer[512];
    for (std::size_t n = 0; (n = std::fread(buffer, 1, sizeof buffer, captured)) > 0;)
        errorOutput.append(buffer, n);

    const bool onStandardError = errorOutput.find("Error: " + text + "\n") != std::string::npos;
    const bool wentWhereExpected = expected == "screen" ? !onStandardError : onStandardError;
    std::printf("answer %d, on standard error: %s\n", answer, onStandardError ? "yes" : "no");
    std::fputs(errorOutput.c_str(), stderr);
    return wentWhereExpected && answer == kelvaro::MessageBoxAnswer::ok ? 0 : 1;
}
