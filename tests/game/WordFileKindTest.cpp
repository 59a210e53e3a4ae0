// The word list under a name that stands for no plain file: named pipes,
// devices, sockets and links to them. POSIX only, like the help file's tests.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "game/WordList.h"
#include "services/Exceptions.h"
#include "services/OpenDenyingWrite.h"
#include "services/OpenFile.h"
#include "tests/game/WordFileTest.h"
#include "tests/support/ScratchDir.h"

namespace kelvaro {
namespace {

std::span<const std::uint8_t> bytesOf(std::string_view text)
{
    return { reinterpret_cast<const std::uint8_t*>(text.data()), text.size() };
}

// Whatever stands under the name besides a plain file or a folder is the
// player's word list in a form that cannot be read: the start-up says so
// with the cause, as it does for the help file, and never waits on it.
struct KindCase {
    const char* name;
    void (*make)(const std::filesystem::path& file);
    const char* cause;
};

const KindCase kindCases[] = {
    { "aNamedPipeWithoutAWriter",
        [](const std::filesystem::path& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); },
        "a named pipe" },
    { "aLinkToADevice",
        [](const std::filesystem::path& file) { std::filesystem::create_symlink("/dev/zero", file); },
        "a device" },
    { "aLinkToANamedPipe",
        [](const std::filesystem::path& file) {
            ASSERT_EQ(::mkfifo((file.parent_path() / "pipe").c_str(), 0600), 0);
            std::filesystem::create_symlink(file.parent_path() / "pipe", file);
        },
        "a named pipe" },
    { "aSocket",
        [](const std::filesystem::path& file) {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            ASSERT_GE(fd, 0);
            sockaddr_un address {};
            address.sun_family = AF_UNIX;
            ASSERT_LT(file.string().size(), sizeof address.sun_path);
            std::strcpy(address.sun_path, file.c_str());
            ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
            ::close(fd);
        },
        "a socket" },
};

class WordFileKind : public WordFileTest, public testing::WithParamInterface<KindCase> { };

TEST_P(WordFileKind, IsRefusedWithItsKindAndLeavesTheListEmpty)
{
    const auto file = m_dir / "wlist.txt";
    GetParam().make(file);
    WordList list = WordList::parse(bytesOf("front\n"));
    try {
        list.replaceFromFile(file);
        ADD_FAILURE() << "no error";
    } catch (const EFOpenError& error) {
        EXPECT_EQ(error.message(),
            "Cannot open file " + file.string() + ": it is " + GetParam().cause + ", not a file");
    }
    EXPECT_EQ(list.count(), 0U);
}

INSTANTIATE_TEST_SUITE_P(Cases, WordFileKind, testing::ValuesIn(kindCases),
    [](const testing::TestParamInfo<KindCase>& info) { return std::string(info.param.name); });

TEST_F(WordFileTest, ALinkThatLoopsSaysWhatTheSystemSays)
{
    const auto file = m_dir / "wlist.txt";
    std::filesystem::create_symlink("wlist.txt", file);
    WordList list = WordList::parse(bytesOf("front\n"));
    try {
        list.replaceFromFile(file);
        ADD_FAILURE() << "no error";
    } catch (const EFOpenError& error) {
        EXPECT_EQ(error.message().rfind("Cannot open file " + file.string() + ": ", 0), 0U)
            << error.message();
        EXPECT_NE(error.message().find("symbolic links"), std::string::npos) << error.message();
    }
}

// The name may be given to a named pipe between the look at it and the open:
// the open itself must not wait for a writer. Should it wait, the test opens
// the pipe's other end, so that it fails instead of hanging.
TEST_F(WordFileTest, TheOpensDoNotWaitOnANamedPipe)
{
    const auto pipe = m_dir / "pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    struct Opener {
        const char* name;
        bool (*opensAndCloses)(const std::filesystem::path&);
    };
    const Opener openers[] = {
        { "openDenyingWrite",
            [](const std::filesystem::path& p) {
                const int fd = openDenyingWrite(p);
                if (fd >= 0)
                    ::close(fd);
                return fd >= 0;
            } },
        { "openFile",
            [](const std::filesystem::path& p) {
                std::FILE* file = openFile(p, "rb");
                if (file != nullptr)
                    std::fclose(file);
                return file != nullptr;
            } },
    };
    for (const Opener& opener : openers) {
        auto done = std::async(std::launch::async, opener.opensAndCloses, pipe);
        if (done.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
            ADD_FAILURE() << opener.name << " waits for a writer";
            const int writer = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
            done.wait();
            ::close(writer);
        }
    }
    // openFile hands on plain files only.
    std::FILE* device = openFile("/dev/null", "rb");
    EXPECT_EQ(device, nullptr);
    if (device != nullptr)
        std::fclose(device);
    std::FILE* plain = openFile(write("one\n"), "rb");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(std::fgetc(plain), 'o');
    std::fclose(plain);
}

} // namespace
} // namespace kelvaro
