#include "services/Environment.h"

#include "services/Exceptions.h"
#include "services/Random.h"

#include <string_view>

namespace kelvaro {

namespace {
// A drive root such as C:\ is 3 characters long and keeps its backslash.
constexpr std::size_t driveRootLength = 3;
constexpr char backslash = '\\';
constexpr char slash = '/';
constexpr char ampersand = '&';
// Where a Windows path's folder part ends: a backslash, or the colon of a
// drive name (C:PROGRAM.EXE).
constexpr const char* windowsSeparators = "\\:";
} // namespace

void InitEnvironment()
{
    EnterProgramFolder();
    seedFromClock();
}

std::string StripTrailingBackslash(const std::string& source)
{
    std::string result = source;
    if (result.size() > driveRootLength && result.back() == backslash)
        result.pop_back();
    return result;
}

std::string DoubleAmpersands(const std::string& source)
{
    std::string result = source;
    // Backwards, so that an inserted '&' is never looked at again.
    for (std::size_t i = result.size(); i > 0; --i) {
        if (result[i - 1] == ampersand)
            result.insert(i - 1, 1, ampersand);
    }
    return result;
}

std::string StripTrailingSlash(const std::string& source)
{
    std::string result = source;
    if (result.size() > 1 && result.back() == slash)
        result.pop_back();
    return result;
}

std::string ProgramFolder(const std::string& programPath)
{
    const std::size_t lastSlash = programPath.rfind(slash);
    if (lastSlash == std::string::npos)
        return {};
    return StripTrailingSlash(programPath.substr(0, lastSlash + 1));
}

std::string WindowsProgramFolder(const std::string& programPath)
{
    const std::size_t lastSeparator = programPath.find_last_of(windowsSeparators);
    if (lastSeparator == std::string::npos)
        return {};
    return StripTrailingBackslash(programPath.substr(0, lastSeparator + 1));
}

} // namespace kelvaro
