// The program's start-up, which every platform's main runs: the modules in
// their order around the platform's own, and the main block's settings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/ProgramStartUp.h"
#include "services/ApplicationObject.h"
#include "sound/Wave.h"

namespace kelvaro {
namespace {

using Strings = std::vector<std::string>;

TEST(ProgramStartUp, TheModulesStartInTheirOrderAndStopInTheReverseOne)
{
    Strings steps;
    ModuleOrder modules = programModules({ .startUp = [&] { steps.push_back("platform up"); },
        .shutDown = [&] { steps.push_back("platform down"); },
        .environment = [&] { steps.push_back("environment"); } });
    EXPECT_EQ(modules.moduleNames(),
        (Strings { "platform", "start-up environment", "error report", "stored objects", "tables",
            "sound bank", "main window" }));
    ASSERT_TRUE(modules.startUp());
    EXPECT_EQ(steps, (Strings { "platform up", "environment" }));
    // The sound bank has started: its table is there, empty.
    ASSERT_NE(WaveTable, nullptr);
    EXPECT_EQ(WaveTable->Count(), 0);
    modules.shutDown();
    EXPECT_EQ(steps, (Strings { "platform up", "environment", "platform down" }));
    EXPECT_EQ(WaveTable, nullptr);
    EXPECT_TRUE(modules.startedModules().empty());
}

TEST(ProgramStartUp, AStartUpEnvironmentIsRequired)
{
    EXPECT_THROW(programModules({}), std::invalid_argument);
}

TEST(ProgramStartUp, TheMainBlockNamesTheProgramAndItsHelpFileAndOpensHelpWhileItRuns)
{
    std::vector<int> opened;
    {
        const MainBlockSettings settings([&](int context) { opened.push_back(context); });
        EXPECT_EQ(applicationObject().title(), "Kelvaro");
        EXPECT_EQ(applicationObject().helpFile(), "Kelvaro.HLP");
        applicationObject().showHelp(4000);
    }
    // Once the main block has ended, help goes nowhere.
    applicationObject().showHelp(1);
    EXPECT_EQ(opened, std::vector<int> { 4000 });
}

} // namespace
} // namespace kelvaro
