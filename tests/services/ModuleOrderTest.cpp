/*
 * Tests that ModuleOrder starts named modules in the order they were added, runs a main block and
 * stops them in reverse, and checks what happens when a step throws. Steps write to the shared
 * g_log, so comparing it with an expected list proves both the order and the number of calls. The
 * reporting side is caught by a headless box and an exit hook that stores the code, which lets a
 * reported failure return to the test. Some tests go through run, others call startUp and shutDown
 * themselves to look at the state in between.
 */
#include "services/ModuleOrder.h"
#include "platform/headless/HeadlessFallbackDialog.h"
#include "services/CodeAddress.h"
#include "services/Exceptions.h"

#include <gtest/gtest.h>

#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

namespace kelvaro {
namespace {

// Shared by the steps and the test bodies; it outlives each test, so it has to be emptied before a
// new sequence is recorded.
std::vector<std::string> g_log;

// A named function rather than a lambda, because a test needs its address to work out the offset
// expected in the report.
void failingPlainStartUp()
{
    throw EInOutError("cannot change folder");
}

// A module order of named modules that log their steps, with the exit hook
// and the last-resort box caught.
class ModuleOrderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_log.clear();
        m_box.setEcho(false);
        m_modules.setLastResortBox(&m_box);
        m_modules.setExitHook([this](int code) { m_exitCodes.push_back(code); });
    }

    // The start step logs before it throws, so a module that fails to start still leaves its
    // "start" entry.
    void addLogged(const std::string& name, bool failsToStart = false)
    {
        m_modules.add(
            name,
            [name, failsToStart] {
                g_log.push_back("start " + name);
                if (failsToStart)
                    throw std::runtime_error(name + " failed");
            },
            [name] { g_log.push_back("stop " + name); });
    }

    // The address varies between builds, so only the shape is checked; regex_match must cover the
    // whole text, which also rules out a ninth digit.
    static bool isLastResortText(const std::string& text)
    {
        return std::regex_match(text, std::regex("Runtime error 217 at [0-9A-F]{8}"));
    }

    ModuleOrder m_modules;
    HeadlessFallbackDialog m_box;
    std::vector<int> m_exitCodes;
};

using Log = std::vector<std::string>;

TEST_F(ModuleOrderTest, StartsInOrderRunsTheMainBlockAndStopsInExactlyTheReverseOrder)
{
    for (const char* name : { "platform", "environment", "error report", "stored objects", "tables",
             "sound bank", "main window" })
        addLogged(name);

    const int result = m_modules.run([] {
        g_log.push_back("main block");
        return 5;
    });

    EXPECT_EQ(result, 5);
    EXPECT_EQ(g_log,
        (Log { "start platform", "start environment", "start error report", "start stored objects",
            "start tables", "start sound bank", "start main window", "main block", "stop main window",
            "stop sound bank", "stop tables", "stop stored objects", "stop error report", "stop environment",
            "stop platform" }));
    EXPECT_TRUE(m_exitCodes.empty());
    EXPECT_TRUE(m_box.shown().empty());
    EXPECT_TRUE(m_modules.startedModules().empty());
}

// Modules lacking a step still appear in startedModules but leave a gap in the log; the empty
// braces stand for a missing start step.
TEST_F(ModuleOrderTest, ModulesWithNothingToDoKeepTheirPlaceInTheOrder)
{
    addLogged("first");
    m_modules.add("nothing at all");
    m_modules.add("start only", [] { g_log.push_back("start only"); });
    m_modules.add("stop only", {}, [] { g_log.push_back("stop only"); });
    addLogged("last");

    ASSERT_TRUE(m_modules.startUp());
    EXPECT_EQ(
        m_modules.startedModules(), (Log { "first", "nothing at all", "start only", "stop only", "last" }));
    m_modules.shutDown();

    EXPECT_EQ(
        g_log, (Log { "start first", "start only", "start last", "stop last", "stop only", "stop first" }));
}

// The failing module is itself stopped. With failing = 2 the log must read start m1, start m2,
// stop m2, stop m1, exit; m3 to m5 leave no entry.
TEST_F(ModuleOrderTest, AFailureInStepKStopsModulesKDownToOneThenReports217)
{
    constexpr int moduleCount = 5;
    for (int failing = 1; failing <= moduleCount; ++failing) {
        SCOPED_TRACE("failing module " + std::to_string(failing));
        // Each pass needs its own order and box, since modules and reports added to the fixture's
        // would pile up over the five passes.
        ModuleOrder modules;
        HeadlessFallbackDialog box;
        box.setEcho(false);
        std::vector<int> exitCodes;
        modules.setLastResortBox(&box);
        // The hook also writes to the log, which shows that the exit comes after the last stop
        // step.
        modules.setExitHook([&](int code) {
            exitCodes.push_back(code);
            g_log.push_back("exit");
        });
        // SetUp runs once per test, not once per pass, so the previous pass's entries are removed
        // here.
        g_log.clear();
        for (int i = 1; i <= moduleCount; ++i) {
            const std::string name = "m" + std::to_string(i);
            const bool fails = i == failing;
            // The steps capture name and fails by value: both locals are gone by the time run
            // calls the steps.
            modules.add(
                name,
                [name, fails] {
                    g_log.push_back("start " + name);
                    if (fails)
                        throw EInOutError("no folder");
                },
                [name] { g_log.push_back("stop " + name); });
        }
        bool mainRan = false;

        const int result = modules.run([&] {
            mainRan = true;
            return 0;
        });

        Log expected;
        for (int i = 1; i <= failing; ++i)
            expected.push_back("start m" + std::to_string(i));
        for (int i = failing; i >= 1; --i)
            expected.push_back("stop m" + std::to_string(i));
        expected.push_back("exit");
        EXPECT_EQ(g_log, expected);
        EXPECT_FALSE(mainRan);
        EXPECT_EQ(result, 217);
        EXPECT_EQ(exitCodes, std::vector<int> { 217 });
        ASSERT_EQ(box.shown().size(), 1U);
        EXPECT_EQ(box.shown()[0].caption, "Error");
        EXPECT_TRUE(isLastResortText(box.shown()[0].text)) << box.shown()[0].text;
        EXPECT_TRUE(modules.startedModules().empty());
    }
}

TEST_F(ModuleOrderTest, TheReportNamesTheFailingRoutinesImageOffset)
{
    m_modules.add("environment", failingPlainStartUp);

    EXPECT_FALSE(m_modules.startUp());

    // The expected address is that of the start step's function, not of the throw inside it, cut
    // to the 32 bits that eight hex digits can show.
    const auto expectedAddress
        = static_cast<std::uint32_t>(imageOffsetOf(reinterpret_cast<const void*>(&failingPlainStartUp)));
    ASSERT_EQ(m_box.shown().size(), 1U);
    EXPECT_EQ(m_box.shown()[0].text, ModuleOrder::lastResortText(expectedAddress));
}

TEST_F(ModuleOrderTest, LastResortTextHasEightUpperCaseHexDigits)
{
    // Six digits are padded with two zeros; 0 and 0xFFFFFFFF are the ends of the range.
    EXPECT_EQ(ModuleOrder::lastResortText(0x40A1B4), "Runtime error 217 at 0040A1B4");
    EXPECT_EQ(ModuleOrder::lastResortText(0), "Runtime error 217 at 00000000");
    EXPECT_EQ(ModuleOrder::lastResortText(0xFFFFFFFF), "Runtime error 217 at FFFFFFFF");
}

// An exception from the main block differs from one in a step: it reaches run's caller with its
// type kept, and the exit hook is not called.
TEST_F(ModuleOrderTest, TheMainBlocksExceptionGoesOnAfterEveryModuleHasStopped)
{
    addLogged("a");
    addLogged("b");

    // The return type is spelled out because a body that only throws would otherwise be deduced as
    // void.
    EXPECT_THROW(m_modules.run([]() -> int { throw EReadError("broken form"); }), EReadError);

    EXPECT_EQ(g_log, (Log { "start a", "start b", "stop b", "stop a" }));
    EXPECT_TRUE(m_exitCodes.empty());
}

TEST_F(ModuleOrderTest, EveryShutdownStepRunsOnce)
{
    addLogged("a");
    ASSERT_TRUE(m_modules.startUp());
    m_modules.shutDown();
    m_modules.shutDown();

    EXPECT_EQ(g_log, (Log { "start a", "stop a" }));
}

// Module b has no start step, so the log goes from "start a" to "start c". Its stop step throws
// between those of c and a, yet a is still stopped, and one box and one 217 follow.
TEST_F(ModuleOrderTest, AFailingShutdownStepLetsTheOthersRunAndIsReported)
{
    addLogged("a");
    m_modules.add("b", {}, [] {
        g_log.push_back("stop b");
        throw std::runtime_error("stop failed");
    });
    addLogged("c");
    ASSERT_TRUE(m_modules.startUp());

    m_modules.shutDown();

    EXPECT_EQ(g_log, (Log { "start a", "start c", "stop c", "stop b", "stop a" }));
    EXPECT_EQ(m_exitCodes, std::vector<int> { 217 });
    ASSERT_EQ(m_box.shown().size(), 1U);
    EXPECT_TRUE(isLastResortText(m_box.shown()[0].text));
}

// Two steps throw here, b's start and then a's stop during the clean-up, but one box and one exit
// code are expected.
TEST_F(ModuleOrderTest, AFailedStartUpIsReportedOnceEvenWhenAShutdownStepFailsToo)
{
    m_modules.add("a", {}, [] {
        g_log.push_back("stop a");
        throw std::runtime_error("stop failed");
    });
    addLogged("b", true);

    EXPECT_FALSE(m_modules.startUp());

    EXPECT_EQ(g_log, (Log { "start b", "stop b", "stop a" }));
    EXPECT_EQ(m_exitCodes, std::vector<int> { 217 });
    EXPECT_EQ(m_box.shown().size(), 1U);
}

TEST_F(ModuleOrderTest, WithoutALastResortBoxTheInstalledSystemBoxReports)
{
    HeadlessFallbackDialog installed;
    installed.setEcho(false);
    installSystemMessageBox(&installed);
    ModuleOrder modules;
    int exitCode = 0;
    modules.setExitHook([&](int code) { exitCode = code; });
    modules.add("failing", failingPlainStartUp);

    EXPECT_FALSE(modules.startUp());
    // The installed box is a local of this test, so it is taken out before it is destroyed and
    // before another test could reach it.
    installSystemMessageBox(nullptr);

    EXPECT_EQ(exitCode, 217);
    ASSERT_EQ(installed.shown().size(), 1U);
    EXPECT_EQ(installed.shown()[0].caption, "Error");
    // The mask leaves just the icon bits, so other style flags do not affect the comparison.
    EXPECT_EQ(installed.shown()[0].style & MessageBoxStyle::iconMask, MessageBoxStyle::iconHand);
}

TEST_F(ModuleOrderTest, ListsItsModulesInStartUpOrder)
{
    addLogged("platform");
    addLogged("environment");
    EXPECT_EQ(m_modules.moduleNames(), (Log { "platform", "environment" }));
    EXPECT_TRUE(m_modules.startedModules().empty());
}

} // namespace
} // namespace kelvaro
