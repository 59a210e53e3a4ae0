#include "services/ModuleOrder.h"

#include "services/CodeAddress.h"

#include <cstdlib>
#include <utility>

namespace kelvaro {

namespace {
constexpr const char* lastResortPrefix = "Runtime error 217 at ";

// The code address of the last-resort report: the image offset of the
// failing step's routine when the step is a plain function (InitEnvironment,
// say), else the offset of the call in invokeStep that ran it.
std::uint32_t codeAddressOfStep(const ModuleOrder::Step& step, std::uintptr_t callSite)
{
    if (const auto* function = step.target<void (*)()>(); function != nullptr && *function != nullptr)
        return static_cast<std::uint32_t>(imageOffsetOf(reinterpret_cast<const void*>(*function)));
    return static_cast<std::uint32_t>(callSite);
}

// Runs a step and notes an image offset inside this routine, so that a
// failure of a step that is no plain function can still name a place.
[[gnu::noinline]] void invokeStep(const ModuleOrder::Step& step, std::uintptr_t& callSite)
{
    callSite = callerCodeAddress();
    step();
}
} // namespace

void ModuleOrder::add(std::string name, Step startUp, Step shutDown)
{
    m_modules.push_back(Module { std::move(name), std::move(startUp), std::move(shutDown) });
}

bool ModuleOrder::startUp()
{
    while (m_started < m_modules.size()) {
        const Module& module = m_modules[m_started];
        // The module counts as started before its step runs: a failing step's
        // own shutdown step runs too, and undoes whatever it had done.
        ++m_started;
        if (!module.startUp)
            continue;
        std::uintptr_t callSite = 0;
        try {
            invokeStep(module.startUp, callSite);
        } catch (...) {
            const std::uint32_t address = codeAddressOfStep(module.startUp, callSite);
            stopStarted(false);
            reportAndExit(address);
            return false;
        }
    }
    return true;
}

void ModuleOrder::shutDown()
{
    stopStarted(true);
}

void ModuleOrder::stopStarted(bool reportFailure)
{
    bool failed = false;
    std::uint32_t failureAddress = 0;
    while (m_started > 0) {
        --m_started;
        const Step& step = m_modules[m_started].shutDown;
        if (!step)
            continue;
        std::uintptr_t callSite = 0;
        try {
            invokeStep(step, callSite);
        } catch (...) {
            if (!failed)
                failureAddress = codeAddressOfStep(step, callSite);
            failed = true;
        }
    }
    if (failed && reportFailure)
        reportAndExit(failureAddress);
}

int ModuleOrder::run(const MainBlock& mainBlock)
{
    if (!startUp())
        return startUpFailureExitCode;
    int result = 0;
    try {
        result = mainBlock ? mainBlock() : 0;
    } catch (...) {
        shutDown();
        throw;
    }
    shutDown();
    return result;
}

void ModuleOrder::setExitHook(ExitHook hook)
{
    m_exitHook = std::move(hook);
}

void ModuleOrder::setLastResortBox(SystemMessageBox* box)
{
    m_lastResortBox = box;
}

std::vector<std::string> ModuleOrder::moduleNames() const
{
    std::vector<std::string> names;
    for (const Module& module : m_modules)
        names.push_back(module.name);
    return names;
}

std::vector<std::string> ModuleOrder::startedModules() const
{
    std::vector<std::string> names;
    for (std::size_t i = 0; i < m_started; ++i)
        names.push_back(m_modules[i].name);
    return names;
}

std::string ModuleOrder::lastResortText(std::uint32_t codeAddress)
{
    return lastResortPrefix + formatCodeAddress(codeAddress);
}

void ModuleOrder::reportAndExit(std::uint32_t codeAddress)
{
    const std::string text = lastResortText(codeAddress);
    const std::uint32_t style = MessageBoxStyle::ok | MessageBoxStyle::iconHand;
    try {
        SystemMessageBox& box = m_lastResortBox ? *m_lastResortBox : systemMessageBox();
        box.show(text, lastResortCaption, style);
    } catch (...) {
        standardErrorMessageBox().show(text, lastResortCaption, style);
    }
    if (m_exitHook)
        m_exitHook(startUpFailureExitCode);
    else
        std::exit(startUpFailureExitCode);
}

} // namespace kelvaro
