// A client library that cannot be used leaves the game silent, and the player
// is told why once on standard error. This program runs with a library of the
// client library's name that has none of its functions found first.

#include "platform/qt/PulseAudioOutput.h"
#include "platform/qt/PulseLibrary.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <unistd.h>
#include <utility>

using namespace kelvaro;

namespace {

// Sends standard error to a file for its lifetime.
class CapturedStandardError {
public:
    explicit CapturedStandardError(std::string path)
        : m_path(std::move(path))
    {
        std::fflush(stderr);
        m_saved = ::dup(STDERR_FILENO);
        if (std::freopen(m_path.c_str(), "w", stderr) == nullptr)
            throw std::runtime_error("cannot send standard error to " + m_path);
    }
    ~CapturedStandardError() { restore(); }
    CapturedStandardError(const CapturedStandardError&) = delete;
    CapturedStandardError& operator=(const CapturedStandardError&) = delete;

    std::string text()
    {
        restore();
        std::ifstream in(m_path);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }

private:
    void restore()
    {
        if (m_saved < 0)
            return;
        std::fflush(stderr);
        ::dup2(m_saved, STDERR_FILENO);
        ::close(m_saved);
        m_saved = -1;
    }

    std::string m_path;
    int m_saved = -1;
};

const std::uint8_t tinyWave[] = {
    'R', 'I', 'F', 'F', 40, 0, 0, 0, 'W', 'A', 'V', 'E', //
    'f', 'm', 't', ' ', 16, 0, 0, 0, 1, 0, 1, 0, 0x40, 0x1F, 0, 0, 0x40, 0x1F, 0, 0, 1, 0, 8, 0, //
    'd', 'a', 't', 'a', 4, 0, 0, 0, 0x80, 0x80, 0x80, 0x80, //
};

} // namespace

TEST(PulseLibraryMissing, anUnusableLibraryIsReportedOnceAndTheGamePlaysOnSilently)
{
    ASSERT_TRUE(PulseLibrary::lastError().empty());
    CapturedStandardError captured(::testing::TempDir() + "kelvaro-pulse-missing.txt");
    for (int output = 0; output < 2; ++output) {
        PulseAudioOutput sound(PulseAudioOutput::Start::Now);
        // Joining the start-up thread at the end of the scope ends the start-up.
    }
    // A sound played while the start-up runs waits for it; once the start-up
    // has failed, every sound is refused at once.
    PulseAudioOutput late(PulseAudioOutput::Start::AtFirstSound);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (late.play(tinyWave, PlayFlag::Async) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(late.play(tinyWave, PlayFlag::Async));
    EXPECT_FALSE(late.isConnected());
    const std::string text = captured.text();

    const std::string why = PulseLibrary::lastError();
    EXPECT_EQ(why, "libpulse.so.0 has no pa_bytes_to_usec");
    const std::string line = "kelvaro: no sound, PulseAudio cannot be used: " + why + "\n";
    EXPECT_EQ(text, line);
}
