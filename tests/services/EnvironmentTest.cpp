/*
 * Checks the path and text helpers against tables of source and expected text, then what
 * InitEnvironment does to the current folder and the random generator. The in-process fixture puts
 * the folder and the seed back afterwards, since the whole test process shares both. The later
 * tests copy the probe program into one temporary folder, start it from a second one and compare
 * its exit code, output and error text. They need a process of their own because the probe may
 * delete its own program file and folder or end with a runtime error.
 */
#include "ProcessRunner.h"

#include "services/Environment.h"
#include "services/Exceptions.h"
#include "services/Random.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

namespace kelvaro {
namespace {

namespace fs = std::filesystem;
using testing::runProgram;
using testing::TempFolder;
using testing::writeFile;

struct TextCase {
    const char* source;
    const char* expected;
};

TEST(StripTrailingBackslash, RemovesOneBackslashFromTextsLongerThanADriveRoot)
{
    // Length decides, not the drive colon: "AB\" has three characters and keeps its backslash just
    // as "C:\" does, while "ABC\" has four and loses it. One backslash goes per call, so two at
    // the end leave one.
    const TextCase cases[] = {
        { "", "" },
        { "\\", "\\" },
        { "C:\\", "C:\\" },
        { "AB\\", "AB\\" },
        { "ABC\\", "ABC" },
        { "C:\\GAMES\\", "C:\\GAMES" },
        { "C:\\GAMES\\WORDS\\", "C:\\GAMES\\WORDS" },
        { "C:\\GAMES\\\\", "C:\\GAMES\\" },
        { "C:\\GAMES", "C:\\GAMES" },
        { "ABCD", "ABCD" },
        { "ABC/", "ABC/" },
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(StripTrailingBackslash(c.source), c.expected) << "source: " << c.source;
}

TEST(StripTrailingBackslash, LeavesItsArgumentUnchanged)
{
    const std::string source = "C:\\GAMES\\";
    (void)StripTrailingBackslash(source);
    EXPECT_EQ(source, "C:\\GAMES\\");
}

TEST(DoubleAmpersands, DoublesEveryAmpersandExactlyOnce)
{
    // An ampersand that is already doubled is not recognised as such: two become four. Applying
    // the function twice to the same text would therefore show too many ampersands.
    const TextCase cases[] = {
        { "", "" },
        { "&", "&&" },
        { "&&", "&&&&" },
        { "A&B", "A&&B" },
        { "A&&B", "A&&&&B" },
        { "&Start", "&&Start" },
        { "End&", "End&&" },
        { "no ampersand here", "no ampersand here" },
        { "Fish & Chips & Peas", "Fish && Chips && Peas" },
        { "&&&", "&&&&&&" },
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(DoubleAmpersands(c.source), c.expected) << "source: " << c.source;
}

TEST(StripTrailingSlash, RemovesOneSlashButKeepsTheRoot)
{
    // The kept root is the single character "/", so "//" still loses one slash. The backslash
    // version differs here, as it keeps texts of up to three characters whole.
    const TextCase cases[] = {
        { "", "" },
        { "/", "/" },
        { "//", "/" },
        { "/opt/", "/opt" },
        { "/opt/games/", "/opt/games" },
        { "/opt/games//", "/opt/games/" },
        { "/opt", "/opt" },
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(StripTrailingSlash(c.source), c.expected) << "source: " << c.source;
}

TEST(ProgramFolder, IsThePathUpToTheLastSlashWithoutItExceptForTheRoot)
{
    // A bare program name has no slash and gives an empty folder, not "/" or ".".
    const TextCase cases[] = {
        { "/kelvaro", "/" },
        { "/games/kelvaro", "/games" },
        { "/opt/games/words/kelvaro", "/opt/games/words" },
        { "/opt/my games/kelvaro game", "/opt/my games" },
        { "kelvaro", "" },
        { "", "" },
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(ProgramFolder(c.source), c.expected) << "path: " << c.source;
}

TEST(WindowsProgramFolder, IsThePathUpToTheLastBackslashOrColonWithoutTheBackslashExceptForARoot)
{
    // A colon ends the folder as well, so "C:KELVARO.EXE" gives "C:" with no backslash added. A
    // forward slash does not count: "C:\GAMES/KELVARO.EXE" is cut after "C:\", which keeps its
    // backslash as a root.
    const TextCase cases[] = {
        { "C:\\GAMES\\WORDS\\KELVARO.EXE", "C:\\GAMES\\WORDS" },
        { "C:\\KELVARO.EXE", "C:\\" },
        { "C:KELVARO.EXE", "C:" },
        { "\\\\SERVER\\GAMES\\KELVARO.EXE", "\\\\SERVER\\GAMES" },
        { "C:\\GAMES\\\\KELVARO.EXE", "C:\\GAMES\\" },
        { "C:\\GAMES/KELVARO.EXE", "C:\\" },
        { "KELVARO.EXE", "" },
        { "", "" },
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(WindowsProgramFolder(c.source), c.expected) << "path: " << c.source;
}

TEST(ProgramPath, NamesTheRunningTestProgram)
{
    const fs::path path = ProgramPath();
    EXPECT_TRUE(path.is_absolute());
#ifdef _WIN32
    EXPECT_EQ(path.filename(), "services_tests.exe");
    EXPECT_TRUE(fs::is_regular_file(path));
#else
    // Compares the files themselves, not the spelling of the paths, because /proc/self/exe is a
    // link to the running program.
    EXPECT_TRUE(fs::equivalent(path, "/proc/self/exe"));
#endif
}

// Restores the current folder and the fixed seed of the test process.
class InitEnvironmentInProcess : public ::testing::Test {
protected:
    // GoogleTest calls this even when an ASSERT has left the test body early, so a failure does
    // not move the tests that follow into another folder.
    void TearDown() override
    {
        fs::current_path(m_savedFolder);
        setFixedSeed(std::nullopt);
    }
    // Read while the fixture is constructed, before the test body changes the folder.
    fs::path m_savedFolder = fs::current_path();
};

TEST_F(InitEnvironmentInProcess, MakesTheProgramsFolderCurrentAndSeedsTheGenerator)
{
    TempFolder elsewhere;
    // Starts from a folder other than the program's, so that the folder check below cannot pass
    // without InitEnvironment having moved.
    fs::current_path(elsewhere.path());
    constexpr std::uint32_t seed = 424242;
    setFixedSeed(seed);
    // Puts the shared generator into a different state first. The draws below can then match only
    // if InitEnvironment seeded it again with the fixed seed.
    randomGenerator().seed(1);

    InitEnvironment();

    EXPECT_EQ(fs::current_path(), fs::path(ProgramPath()).parent_path());
    RandomGenerator expected;
    expected.seed(seed);
    for (int i = 0; i < 16; ++i)
        ASSERT_EQ(randomGenerator().uniform(1000000), expected.uniform(1000000)) << "draw " << i;
}

// The probe is copied into a folder of its own and started from another one.
class InitEnvironmentInOwnProcess : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_probe = m_programFolder.path() / fs::path(KELVARO_ENV_PROBE).filename();
        // The tests run a copy because the orphaned modes delete the program file and its folder;
        // the built probe must remain for the other tests.
        fs::copy_file(KELVARO_ENV_PROBE, m_probe);
    }
    // For the orphaned modes this folder may hold nothing but the probe: the probe deletes it with
    // std::filesystem::remove, which fails on a folder that is not empty.
    TempFolder m_programFolder;
    TempFolder m_launchFolder;
    fs::path m_probe;
};

TEST_F(InitEnvironmentInOwnProcess, UsesTheWordFileBesideTheProgramNotTheOneInTheLaunchFolder)
{
    // The two files differ in their first line, so the probe's output tells which of them a bare
    // "wlist.txt" opened.
    writeFile(m_programFolder.path() / "wlist.txt", "BESIDE\n");
    writeFile(m_launchFolder.path() / "wlist.txt", "LAUNCH\n");

    const auto result = runProgram(m_probe, { "cwd" }, m_launchFolder.path());

    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "cwd " + m_programFolder.path().string() + "\nwlist BESIDE\n");
}

TEST_F(InitEnvironmentInOwnProcess, FindsNoWordFileWhenOnlyTheLaunchFolderHasOne)
{
    writeFile(m_launchFolder.path() / "wlist.txt", "LAUNCH\n");

    const auto result = runProgram(m_probe, { "cwd" }, m_launchFolder.path());

    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "cwd " + m_programFolder.path().string() + "\nwlist (none)\n");
}

TEST_F(InitEnvironmentInOwnProcess, StartsEveryModuleAndStopsThemInReverse)
{
    const auto result = runProgram(m_probe, { "startup" }, m_launchFolder.path());

    ASSERT_EQ(result.exitCode, 0) << result.err;
    // There is no "start environment" line because that module's start function prints nothing;
    // its turn shows in the changed cwd and in its stop line.
    EXPECT_EQ(result.out,
        "start platform\nstart error report\nmain block\ncwd " + m_programFolder.path().string()
            + "\nwlist (none)\nstop error report\nstop environment\nstop platform\n");
    EXPECT_EQ(result.err, "");
}

TEST_F(InitEnvironmentInOwnProcess, AnUnreachableFolderRaisesAnInOutError)
{
#ifdef _WIN32
    GTEST_SKIP() << "Windows does not let a running program's file or folder be deleted";
#endif
    const auto result = runProgram(m_probe, { "init-orphaned" }, m_launchFolder.path());

    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // prefix check.
    EXPECT_EQ(result.out.rfind("EInOutError: ", 0), 0U) << result.out;
    EXPECT_NE(result.out.find(m_programFolder.path().string()), std::string::npos) << result.out;
}

TEST_F(InitEnvironmentInOwnProcess, AnUnreachableFolderEndsStartUpWithRuntimeError217)
{
#ifdef _WIN32
    GTEST_SKIP() << "Windows does not let a running program's file or folder be deleted";
#endif
    const auto result = runProgram(m_probe, { "startup-orphaned" }, m_launchFolder.path());

    EXPECT_EQ(result.exitCode, 217);
    // The environment failed: it and the platform stop; the error report
    // never started; the main block never ran.
    EXPECT_EQ(result.out, "start platform\nstop environment\nstop platform\n");
    // regex_match has to cover the whole text, so standard error may hold this one line and
    // nothing else. The address is matched by its form alone, eight upper-case hexadecimal digits.
    EXPECT_TRUE(std::regex_match(result.err, std::regex("Error: Runtime error 217 at [0-9A-F]{8}\n")))
        << result.err;
    // The I/O error's own text is not shown.
    EXPECT_EQ(result.err.find("current folder"), std::string::npos);
}

} // namespace
} // namespace kelvaro
