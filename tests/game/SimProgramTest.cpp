// The kelvaro-sim program itself: its options, its script sources, its output
// and its exit status.
#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs the built simulator as a separate process through the shell and checks what a user of the
// command line would see: exit status, standard output and standard error. Each test gets its own
// temporary folder, which holds the word file, the scripts and the captured streams and is removed
// afterwards. run() feeds a script through standard input and hands over to runCommand(), which
// tests call directly when they need other redirections or a memory limit. Peak memory is measured
// apart from these, by a helper that forks and waits for the program itself.
struct SimRun {
    // Stays at -1 when the command could not be started, a value no test accepts.
    int status = -1;
    std::string out;
    std::string err;
};

class SimProgram : public testing::Test {
protected:
    void SetUp() override
    {
        std::string folder = (std::filesystem::temp_directory_path() / "kelvaro-simprogram-XXXXXX").string();
        // mkdtemp() writes the chosen name over the six X characters in place, so it needs the
        // string's own writable buffer.
        ASSERT_NE(::mkdtemp(folder.data()), nullptr);
        m_dir = folder;
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    void write(const std::string& name, const std::string& text) const
    {
        // Binary mode keeps line ends such as "\r\n" as given. The stream is a temporary, so the
        // file is flushed and closed before the program can be started.
        std::ofstream(m_dir / name, std::ios::binary) << text;
    }

    // Runs the program with the arguments (already quoted for the shell).
    SimRun run(const std::string& arguments, const std::string& input = "") const
    {
        // Standard input comes from a file even when the input is empty, so a run that reads it
        // meets the end at once instead of waiting for a terminal.
        const auto in = m_dir / "stdin.txt";
        std::ofstream(in, std::ios::binary) << input;
        return runCommand(std::string("'") + KELVARO_SIM + "' " + arguments + " <'" + in.string() + "'");
    }

    // Runs a shell command line that starts the program, with its own redirections.
    SimRun runCommand(const std::string& commandLine) const
    {
        const auto err = m_dir / "stderr.txt";
        // The redirection is put at the end, so in a line such as "ulimit ...; program" it applies
        // to the program alone. Standard output goes to the pipe unless the command line sends it
        // elsewhere.
        const std::string command = commandLine + " 2>'" + err.string() + "'";
        SimRun result;
        FILE* pipe = ::popen(command.c_str(), "r");
        if (pipe == nullptr)
            return result;
        char buffer[4096];
        std::size_t got = 0;
        // Read to the end before pclose(), which closes the pipe: a program still writing then
        // would be ended by SIGPIPE.
        while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            result.out.append(buffer, got);
        const int status = ::pclose(pipe);
        // A run ended by a signal (an abort, say) counts as no status at all.
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        // Read only after pclose() has waited for the command, when its error file is complete.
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
    // The label gives each place a character and a blank, the last one too: "dragon" with d
    // guessed is "d", five underscores and six blanks.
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
    // The seeds are fixed, so this comparison does not vary from run to run. If the program comes
    // to draw its numbers differently, two seeds could meet by chance, and another one would have
    // to be picked.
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
    // In turn: an option without its value, a value that is no number, a negative one, an unknown
    // option, and a script that does not exist.
    for (const std::string args : { "--seed", "--seed x", "--seed -1", "--frobnicate", "'/no/such/script'" })
        EXPECT_EQ(run(args).status, 2) << args;
    EXPECT_EQ(run("--dir '/no/such/folder'", "start\n").status, 2);
}

TEST_F(SimProgram, AFolderNamedLikeTheWordFileIsPassedOver)
{
    std::filesystem::create_directory(m_dir / "wlist.txt");
    const SimRun r = run("--seed 1 --dir '" + m_dir.string() + "'", "start\nstate\n");
    EXPECT_EQ(r.status, 0);
    // A running timer shows that the game started in spite of the folder; a word file that can't
    // be opened leaves it false.
    EXPECT_NE(r.out.find("\"timer\":true"), std::string::npos) << r.out;
}

TEST_F(SimProgram, AWordFileHeldForWritingIsReportedAndNothingStarts)
{
    write("wlist.txt", "dragon\n");
    const int writer = ::open((m_dir / "wlist.txt").c_str(), O_RDWR);
    ASSERT_GE(writer, 0);
    // The lock lasts as long as this descriptor is open, so it is closed only after the run has
    // ended.
    ASSERT_EQ(::flock(writer, LOCK_EX), 0);
    const SimRun r = run("--seed 1 --dir '" + m_dir.string() + "'", "start\ntick 5\nletter a\nstate\n");
    ::close(writer);
    // The failure is an event in the output, as the game would show it, and not a failure of the
    // program, so the status is still 0.
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string expectedStart
        = "{\"event\":\"error\",\"text\":\"Cannot open file wlist.txt.\"}\n{\"ticks\":0,\"timer\":false,";
    EXPECT_EQ(r.out.substr(0, expectedStart.size()), expectedStart) << r.out;
    EXPECT_EQ(r.out.find("\"event\":\"sound\""), std::string::npos) << r.out;
}

// The longest script line the program takes, in bytes.
constexpr std::size_t longestLine = 8192;

// Clang tells of the sanitizer through __has_feature, GCC through a macro of its own. The two #if
// lines are nested because a compiler without __has_feature could not parse a condition that calls
// it.
bool builtWithAddressSanitizer()
{
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
    return true;
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
    return true;
#endif
    return false;
}

TEST_F(SimProgram, AScriptThatIsAFolderIsRefusedWithStatusTwo)
{
    // A folder named as the script is refused with status 2, like a bad option. The same folder as
    // standard input is a failed read and ends with status 1.
    const SimRun r = run("'" + m_dir.string() + "'");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("cannot read the script " + m_dir.string() + ": it is a folder"), std::string::npos)
        << r.err;
}

TEST_F(SimProgram, AScriptThatFailsToReadEndsWithItsCauseAndStatusOne)
{
    struct ReadCase {
        const char* what;
        std::string commandLine;
        const char* cause;
    };
    const std::string sim = std::string("'") + KELVARO_SIM + "'";
    const ReadCase cases[] = {
        { "a folder as standard input", sim + " <'" + m_dir.string() + "'", "Is a directory" },
        { "a folder as standard input, named -", sim + " - <'" + m_dir.string() + "'", "Is a directory" },
        // Reading the program's own memory from address 0 fails at once.
        { "a file whose reads fail", sim + " /proc/self/mem </dev/null", "Input/output error" },
    };
    for (const ReadCase& c : cases) {
        const SimRun r = runCommand(c.commandLine);
        EXPECT_EQ(r.status, 1) << c.what << ": " << r.err;
        EXPECT_NE(
            r.err.find(std::string("kelvaro-sim: the script cannot be read: ") + c.cause), std::string::npos)
            << c.what << ": " << r.err;
    }
}

TEST_F(SimProgram, ALineAsLongAsTheLimitIsReadAndALongerOneStopsTheRun)
{
    // "# " and 8190 letters make exactly 8192 bytes; the line break is not counted.
    const SimRun fits = run(
        "--dir '" + m_dir.string() + "'", "start\n# " + std::string(longestLine - 2, 'x') + "\nstate\n");
    EXPECT_EQ(fits.status, 0) << fits.err;
    EXPECT_NE(fits.out.find("\"ticks\":0"), std::string::npos);

    for (const std::string& tail : { std::string("\n"), std::string() }) {
        const SimRun r = run("--dir '" + m_dir.string() + "'",
            "start\nstate\n" + std::string(longestLine + 1, 'q') + tail + "state\n");
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find("kelvaro-sim: line 3: the line is longer than 8192 bytes"), std::string::npos)
            << r.err.substr(0, 200);
    }
}

TEST_F(SimProgram, AnEndlessScriptWithoutLineBreaksStopsAtTheFirstLine)
{
    // The device yields zero bytes without end and never a line break, so this run ends only
    // because reading stops at the limit instead of looking for the end of the line.
    const SimRun r = run("/dev/zero");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("kelvaro-sim: line 1: the line is longer than 8192 bytes"), std::string::npos)
        << r.err;
}

TEST_F(SimProgram, AFrameThatCannotBeWrittenStopsTheRunWithStatusOne)
{
    const auto file = m_dir / "no-such-folder" / "scene.png";
    const SimRun r = run("--dir '" + m_dir.string() + "'", "start\nframe " + file.string() + "\nstate\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("kelvaro-sim: line 2: Cannot create file " + file.string()), std::string::npos)
        << r.err;
    EXPECT_EQ(r.out.find("\"ticks\""), std::string::npos) << "nothing after the frame runs";
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(SimProgram, OutputThatCannotBeWrittenEndsWithStatusOne)
{
    write("play.txt", "start\nletter e\nstate\n");
    // /dev/full can be opened, but writes to it fail as on a full disk. With buffered output the
    // error may show only at the flush, so it has to be checked after the last line too.
    const SimRun r = runCommand(std::string("'") + KELVARO_SIM + "' --dir '" + m_dir.string() + "' '"
        + (m_dir / "play.txt").string() + "' >/dev/full");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("the output cannot be written"), std::string::npos) << r.err;
}

TEST_F(SimProgram, AWordFileOverTheLimitIsReportedAndNothingStarts)
{
    write("wlist.txt", "");
    // Sets the length to 1 GiB, 64 times the limit, without writing the bytes; a file system with
    // sparse files stores next to nothing for it.
    std::filesystem::resize_file(m_dir / "wlist.txt", std::uintmax_t { 1 } << 30U);
    const SimRun r = run("--seed 1 --dir '" + m_dir.string() + "'", "start\nstate\n");
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string expectedStart
        = "{\"event\":\"error\",\"text\":\"File wlist.txt is too large for a word list: "
          "the limit is 16 MiB (16777216 bytes).\"}\n{\"ticks\":0,\"timer\":false,";
    EXPECT_EQ(r.out.substr(0, expectedStart.size()), expectedStart) << r.out.substr(0, 300);
}

TEST_F(SimProgram, RunningOutOfMemoryEndsWithAMessageAndStatusOneNeverAnAbort)
{
    if (builtWithAddressSanitizer())
        GTEST_SKIP() << "the address sanitizer reserves more address space than any limit leaves, and ends a "
                        "failed allocation itself";
    // A 4 MiB word: the window holds it several times over, and its state line
    // needs as much again. Of the address-space limits, tried from the smallest
    // up, some leave room for the window but not for the state line.
    write("wlist.txt", std::string(std::size_t { 4 } << 20U, 'q'));
    write("play.txt", "start\nstate\n");
    int stateRanOut = 0;
    // ulimit counts in KB, hence the factor of 1024, and it binds only the shell of this one
    // command and what that shell starts. The smallest limits may end the run before the script's
    // second line, which is accepted as long as the message and status are right.
    for (int megabytes = 64; megabytes <= 400; megabytes += 8) {
        const SimRun r = runCommand("ulimit -v " + std::to_string(megabytes * 1024) + "; '" + KELVARO_SIM
            + "' --seed 1 --dir '" + m_dir.string() + "' '" + (m_dir / "play.txt").string() + "' >/dev/null");
        ASSERT_TRUE(r.status == 0 || r.status == 1) << megabytes << " MB: status " << r.status << "\n"
                                                    << r.err;
        if (r.status == 1) {
            EXPECT_NE(r.err.find("out of memory"), std::string::npos) << megabytes << " MB: " << r.err;
            if (r.err.find("kelvaro-sim: line 2: out of memory") != std::string::npos) {
                ++stateRanOut;
                break;
            }
        }
    }
    EXPECT_GT(stateRanOut, 0) << "no limit left room for the window but not for the state line";
}

} // namespace

namespace {

// The peak resident memory, in KB, of one run of kelvaro-sim over the script.
long peakKilobytesOfRun(const std::filesystem::path& dir, const std::filesystem::path& script)
{
    // Forked here and not run through popen(), because wait4() then gives the usage of exactly
    // this process, not of a shell or of earlier runs.
    const pid_t child = ::fork();
    if (child == 0) {
        const int in = ::open(script.c_str(), O_RDONLY);
        const int out = ::open("/dev/null", O_WRONLY);
        // The child leaves through _exit(), which neither flushes the output buffers copied from
        // the test nor runs its exit handlers. The statuses 126 and 127 reach the parent as a
        // failed run.
        if (in < 0 || out < 0 || ::dup2(in, 0) < 0 || ::dup2(out, 1) < 0)
            ::_exit(126);
        ::execl(KELVARO_SIM, KELVARO_SIM, "--seed", "1", "--dir", dir.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    rusage usage {};
    // A run that did not end with status 0 has no useful peak, so it gives -1, which the caller's
    // check for more than zero turns into a failure.
    if (child < 0 || ::wait4(child, &status, 0, &usage) != child || !WIFEXITED(status)
        || WEXITSTATUS(status) != 0)
        return -1;
    return usage.ru_maxrss;
}

} // namespace

TEST_F(SimProgram, MemoryStaysFlatInTheNumberOfGames)
{
    // A word of a million letters: every lost game's message holds it whole,
    // so a run that kept its history would grow by a megabyte a game.
    write("wlist.txt", std::string(1000000, 'q') + "\n");
    // The word is made of q alone, so the ten letters A to J are ten wrong guesses and lose the
    // game. The ticks after them carry the scene through its end to the next game.
    auto script = [&](int games) {
        std::string text = "start\n";
        for (int g = 0; g < games; ++g)
            text += "letter A\nletter B\nletter C\nletter D\nletter E\nletter F\nletter G\nletter H\n"
                    "letter I\nletter J\ntick 400\n";
        const auto file = m_dir / ("games-" + std::to_string(games) + ".txt");
        std::ofstream(file, std::ios::binary) << text;
        return file;
    };
    const long few = peakKilobytesOfRun(m_dir, script(3));
    const long many = peakKilobytesOfRun(m_dir, script(60));
    ASSERT_GT(few, 0);
    ASSERT_GT(many, 0);
    // The longer script plays 57 more games, so a megabyte kept for each would add about 57 MB,
    // well over the 16 MB allowed here for noise.
    EXPECT_LT(many - few, 16 * 1024) << "3 games: " << few << " KB, 60 games: " << many << " KB";
}
