// Whether the program can hope for a display, judged from the environment
// before the toolkit is asked (which would abort the process without one).

#include "platform/qt/PlatformStart.h"

#include <cctype>
#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

using namespace kelvaro;

namespace {

// Runs missingDisplayReason() against eight settings of DISPLAY, WAYLAND_DISPLAY and
// QT_QPA_PLATFORM, and checks the wording of noDisplayMessage(). Each case holds three optional
// values and the verdict expected for them. The fixture saves the real variables before a case
// overwrites them and puts them back afterwards, because the environment belongs to the whole
// process and would otherwise leak into the next test.
struct EnvironmentCase {
    const char* name;
    std::optional<std::string> display;
    std::optional<std::string> wayland;
    std::optional<std::string> platform;
    bool displayMayBeThere;
};

// An empty optional removes the variable, while an empty string sets it to nothing; the case "an
// empty DISPLAY" depends on that difference.
void put(const char* variable, const std::optional<std::string>& value)
{
    if (value)
        setenv(variable, value->c_str(), 1);
    else
        unsetenv(variable);
}

class MissingDisplay : public testing::TestWithParam<EnvironmentCase> {
protected:
    void SetUp() override
    {
        // getenv returns a null pointer for an unset variable, which is saved as nullopt so that
        // TearDown unsets it again instead of leaving it empty.
        for (const char* variable : { "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM" }) {
            const char* value = std::getenv(variable);
            m_saved.emplace_back(variable, value ? std::optional<std::string>(value) : std::nullopt);
        }
    }
    void TearDown() override
    {
        for (const auto& [variable, value] : m_saved)
            put(variable, value);
    }

private:
    // The pointers refer to string literals, so they stay valid until TearDown.
    std::vector<std::pair<const char*, std::optional<std::string>>> m_saved;
};

} // namespace

TEST_P(MissingDisplay, ReasonIsGivenOnlyWhenNoDisplayCanBeThere)
{
    const EnvironmentCase& c = GetParam();
    put("DISPLAY", c.display);
    put("WAYLAND_DISPLAY", c.wayland);
    put("QT_QPA_PLATFORM", c.platform);
    const std::string reason = missingDisplayReason();
    // An empty reason means that a display may be there, so both sides must agree: for ":0" both
    // are true, for "xcb" without a display both are false.
    EXPECT_EQ(reason.empty(), c.displayMayBeThere) << c.name << ": " << reason;
}

INSTANTIATE_TEST_SUITE_P(Environments, MissingDisplay,
    testing::Values(EnvironmentCase { "nothing set", std::nullopt, std::nullopt, std::nullopt, false },
        EnvironmentCase { "an empty DISPLAY", "", std::nullopt, std::nullopt, false },
        EnvironmentCase { "an X display", ":0", std::nullopt, std::nullopt, true },
        EnvironmentCase { "a Wayland display", std::nullopt, "wayland-0", std::nullopt, true },
        EnvironmentCase { "the offscreen platform", std::nullopt, std::nullopt, "offscreen", true },
        EnvironmentCase { "xcb asked for, no display", std::nullopt, std::nullopt, "xcb", false },
        EnvironmentCase { "wayland asked for, no display", std::nullopt, std::nullopt, "wayland", false },
        EnvironmentCase { "xcb with a display", ":3", std::nullopt, "xcb", true }),
    [](const testing::TestParamInfo<EnvironmentCase>& info) {
        // Test names may hold only letters, digits and underscores, so "an X display" becomes
        // "an_X_display". Case names must still differ after this replacement.
        std::string name = info.param.name;
        for (char& c : name)
            c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

TEST(NoDisplayMessage, SaysWhatIsMissingAndWhatToDo)
{
    const std::string message = noDisplayMessage("neither DISPLAY nor WAYLAND_DISPLAY is set");
    EXPECT_NE(message.find("Kelvaro cannot start"), std::string::npos);
    // The reason passed in must reappear word for word inside the longer message.
    EXPECT_NE(message.find("neither DISPLAY nor WAYLAND_DISPLAY is set"), std::string::npos);
    EXPECT_NE(message.find("DISPLAY to a running X server"), std::string::npos);
    EXPECT_EQ(message.back(), '\n');
}
