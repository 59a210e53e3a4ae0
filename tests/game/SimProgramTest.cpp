// The kelvaro-sim program itself: its options, its script sources, its output
// and its exit status.
#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct SimRun {
    int status = -1;
    std::string out;
    std::string err;
};

class SimProgram : public testing::Test {
protected:
    void SetUp() override
    {
        std::string folder = (std::filesystem::temp_directory_path() / "kelvaro-simprogram-XXXXXX").string();
        ASSERT_NE(::mkdtemp(folder.data()), nullptr);
        m_dir = folder;
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    void write(const std::string& name, const std::string& text) const
    {
        std::ofstream(m_dir / name, std::ios::binary) << text;
    }

    // Runs the program with the arguments (already quoted for the shell).
    SimRun run(const std::string& arguments, const std::string& input = "") const
    {
        const auto in = m_dir / "stdin.txt";
        const auto err = m_dir / "stderr.txt";
        std::ofstream(in, std::ios::binary) << input;
        const std::string command = std::string("'") + KELVARO_SIM + "' " + arguments + " <'" + in.string()
            + "' 2>'" + err.string() + "'";
        SimRun result;
        FILE* pipe = ::popen(command.c_str(), "r");
        if (pipe == nullptr)
            return result;
        char buffer[4096];
        std::size_t got = 0;
        while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            result.out.append(buffer, got);
        const int status = ::pclose(pipe);
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::ifstream errors(err);
        result.err.assign(std::istreambuf_iterator<char>(errors), std::istreambuf_iterator<char>());
        return result;
    }

    std::filesystem::path m_dir;
};

TEST_F(SimProgram, ReadsTheWordFileOfItsFolderAndTheScriptFromAFile)
{
    write("wlist.txt", "dragon\r\n");
    write("play.txt", "start\nletter d\nstate\n");
    const SimRun r = run("--seed 3 --dir '" + m_dir.string() + "' '" + (m_dir / "play.txt").string() + "'");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')),
        "{\"event\":\"sound\",\"op\":\"play\",\"name\":\"CLICK\",\"started\":true}");
    EXPECT_NE(r.out.find("\"MagicWord\":\"dragon\",\"lblWord\":\"d _ _ _ _ _ \""), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("\"playing\":\"CLICK\""), std::string::npos) << r.out;
}

TEST_F(SimProgram, TheSameSeedPlaysTheSameGame)
{
    const std::string script = "start\ntick 30\nletter e\ntick 30\nstate\nnew\nstate\n";
    const SimRun first = run("--seed 12345 --dir '" + m_dir.string() + "'", script);
    const SimRun second = run("--seed 12345 --dir '" + m_dir.string() + "'", script);
    EXPECT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(first.out, second.out);
    const SimRun other = run("--seed 54321 --dir '" + m_dir.string() + "'", script);
    EXPECT_NE(first.out, other.out) << "two seeds gave the same two words, creatures and frames";
}

TEST_F(SimProgram, ABadLineStopsWithStatusTwoAndItsLineNumber)
{
    const SimRun r = run("--dir '" + m_dir.string() + "'", "start\n# fine\ncluck 3\nstate\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("line 3"), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find("\"ticks\""), std::string::npos) << "nothing after the bad line runs";
}

TEST_F(SimProgram, BadOptionsAreRefused)
{
    for (const std::string args : { "--seed", "--seed x", "--seed -1", "--frobnicate", "'/no/such/script'" })
        EXPECT_EQ(run(args).status, 2) << args;
    EXPECT_EQ(run("--dir '/no/such/folder'", "start\n").status, 2);
}

TEST_F(SimProgram, AFolderNamedLikeTheWordFileIsPassedOver)
{
    std::filesystem::create_directory(m_dir / "wlist.txt");
    const SimRun r = run("--seed 1 --dir '" + m_dir.string() + "'", "start\nstate\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("\"timer\":true"), std::string::npos) << r.out;
}

TEST_F(SimProgram, AWordFileHeldForWritingIsReportedAndNothingStarts)
{
    write("wlist.txt", "dragon\n");
    const int writer = ::open((m_dir / "wlist.txt").c_str(), O_RDWR);
    ASSERT_GE(writer, 0);
    ASSERT_EQ(::flock(writer, LOCK_EX), 0);
    const SimRun r = run("--seed 1 --dir '" + m_dir.string() + "'", "start\ntick 5\nletter a\nstate\n");
    ::close(writer);
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string expectedStart
        = "{\"event\":\"error\",\"text\":\"Cannot open file wlist.txt.\"}\n{\"ticks\":0,\"timer\":false,";
    EXPECT_EQ(r.out.substr(0, expectedStart.size()), expectedStart) << r.out;
    EXPECT_EQ(r.out.find("\"event\":\"sound\""), std::string::npos) << r.out;
}

} // namespace
