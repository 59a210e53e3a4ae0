#include "platform/qt/ApplicationErrorReport.h"

#include "services/CodeAddress.h"
#include "services/Environment.h"
#include "services/ErrorReport.h"
#include "services/Exceptions.h"
#include "services/SystemMessageBox.h"

#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <exception>
#include <memory>
#include <typeinfo>

namespace kelvaro {

namespace {
constexpr const char* ownNamespace = "kelvaro::";
constexpr const char* fallbackModule = "kelvaro";
constexpr const char* unknownClass = "unknown";
constexpr const char* unknownMessage = "Unknown error.";
constexpr std::uint32_t boxStyle = MessageBoxStyle::ok | MessageBoxStyle::iconHand;

std::string moduleName()
{
    try {
        const std::string path = ProgramPath();
        const std::size_t slash = path.find_last_of('/');
        return slash == std::string::npos ? path : path.substr(slash + 1);
    } catch (const std::exception&) {
        return fallbackModule;
    }
}

struct Failure {
    std::string className;
    std::string message;
    // Where the error was raised when the error knows it; else 0.
    std::uintptr_t raisedAt = 0;
};

// Inside a catch block: what the box says about the exception being handled.
Failure currentFailure()
{
    Failure failure;
    failure.className = currentExceptionClassName();
    try {
        throw;
    } catch (const EIntError& error) {
        failure.message = ReportText(error);
        failure.raisedAt = error.codeAddress();
    } catch (const std::exception& error) {
        failure.message = ReportText(error);
    } catch (...) {
        failure.message = unknownMessage;
    }
    return failure;
}

// Runs the block and notes an image offset inside this routine: the code
// address of an error that does not carry its own.
[[gnu::noinline]] int invokeMainBlock(const std::function<int()>& mainBlock, std::uintptr_t& callSite)
{
    callSite = callerCodeAddress();
    return mainBlock();
}

void report(const Failure& failure, std::uintptr_t callSite)
{
    const std::string text = applicationErrorText(failure.className, moduleName(),
        failure.raisedAt != 0 ? failure.raisedAt : callSite, failure.message);
    try {
        systemMessageBox().show(text, applicationErrorCaption, boxStyle);
    } catch (...) {
        standardErrorMessageBox().show(text, applicationErrorCaption, boxStyle);
    }
}
} // namespace

std::string applicationErrorText(const std::string& className, const std::string& module,
    std::uintptr_t codeAddress, const std::string& message)
{
    return "Exception " + className + " in module " + module + " at " + formatCodeAddress(codeAddress) + ".\n"
        + message;
}

std::string currentExceptionClassName()
{
    const std::type_info* type = abi::__cxa_current_exception_type();
    if (type == nullptr)
        return unknownClass;
    int status = 0;
    const std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(type->name(), nullptr, nullptr, &status), &std::free);
    std::string name = status == 0 && demangled ? demangled.get() : type->name();
    if (name.rfind(ownNamespace, 0) == 0)
        name.erase(0, std::char_traits<char>::length(ownNamespace));
    return name;
}

int runMainBlockReportingErrors(const std::function<int()>& mainBlock) noexcept
{
    std::uintptr_t callSite = 0;
    try {
        return invokeMainBlock(mainBlock, callSite);
    } catch (...) {
        // The main block's objects (the window, its pictures) are gone by now,
        // so the memory they held is there again for the box; so is the
        // reserve, for an error that came from the memory running out while
        // little had been built. The program ends after this box.
        ReleaseMemoryReserve();
        try {
            report(currentFailure(), callSite);
        } catch (...) {
            std::fputs("Kelvaro stopped: an error left the main block and could not be shown\n", stderr);
        }
    }
    return applicationErrorExitCode;
}

} // namespace kelvaro
