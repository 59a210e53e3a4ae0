#include "platform/win32/Win32HelpViewer.h"

#include "platform/help/HelpFile.h"
#include "platform/win32/system/WideText.h"
#include "services/Exceptions.h"

#include <fstream>
#include <windows.h>

namespace kelvaro {

namespace {

constexpr const wchar_t* helpFolderName = L"Kelvaro help ";
constexpr const wchar_t* helpCopyName = L"Kelvaro.html";

void tellThePlayer(const std::wstring& text)
{
    ::MessageBoxW(::GetActiveWindow(), text.c_str(), L"Kelvaro", MB_OK | MB_ICONEXCLAMATION | MB_TASKMODAL);
}

void writeFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out)
        throw Exception("cannot write " + wideToUtf8(path.wstring()));
}

// The page of one topic: it sends the browser on to the topic's anchor in the
// copy beside it, and offers the same as a link where refreshing is off.
std::string topicPage(int context)
{
    const std::string target = wideToUtf8(helpCopyName) + "#" + helpAnchorFor(context);
    return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">\n<meta http-equiv=\"refresh\" content=\"0; "
           "url="
        + target + "\">\n<title>Kelvaro help</title></head>\n<body><p><a href=\"" + target
        + "\">Kelvaro help</a></p></body></html>\n";
}

// What ShellExecute's answer of 32 or less means for the player.
std::wstring whyNotStarted(INT_PTR answer)
{
    switch (answer) {
    case SE_ERR_NOASSOC:
    case SE_ERR_ASSOCINCOMPLETE:
        return L"no program on this system opens web pages (.html files).";
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return L"the web browser could not be found.";
    case SE_ERR_OOM:
    case 0:
        return L"the system has not enough memory to start the web browser.";
    default:
        return L"the web browser did not start (error " + std::to_wstring(answer) + L").";
    }
}

} // namespace

std::filesystem::path helpFolderFor(const std::filesystem::path& temporary, unsigned long processId)
{
    return temporary / (helpFolderName + std::to_wstring(processId));
}

std::filesystem::path helpFolderOfThisProcess()
{
    wchar_t temporary[MAX_PATH + 1] = {};
    const DWORD length = ::GetTempPathW(MAX_PATH + 1, temporary);
    if (length == 0 || length > MAX_PATH)
        return {};
    return helpFolderFor(temporary, ::GetCurrentProcessId());
}

void removeHelpPages()
{
    const std::filesystem::path folder = helpFolderOfThisProcess();
    if (folder.empty())
        return;
    // The program is ending and nobody is left to tell: a page the browser
    // still holds open stays behind, and the system's own clean-up of the
    // temporary folder takes it in time.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

std::string helpAnchorFor(int context)
{
    return "context-" + std::to_string(context);
}

std::filesystem::path writeHelpPages(
    const std::filesystem::path& folder, const std::string& helpText, int context)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
        throw Exception("cannot make the folder " + wideToUtf8(folder.wstring()));
    writeFile(folder / helpCopyName, helpText);
    const std::filesystem::path topic = folder / utf8ToWide("context-" + std::to_string(context) + ".html");
    writeFile(topic, topicPage(context));
    return topic;
}

bool openHelpInBrowser(const std::string& fileName, int context)
{
    const std::wstring cannot = L"Cannot open the help file " + utf8ToWide(fileName) + L": ";
    std::string helpText;
    try {
        helpText = HelpFile::read(std::filesystem::path(utf8ToWide(fileName)));
    } catch (const EHelpFileRefused& refused) {
        tellThePlayer(cannot + utf8ToWide(refused.what()));
        return false;
    }
    const std::filesystem::path folder = helpFolderOfThisProcess();
    if (folder.empty()) {
        tellThePlayer(cannot + L"the system has no temporary folder.");
        return false;
    }
    std::filesystem::path topic;
    try {
        topic = writeHelpPages(folder, helpText, context);
    } catch (const Exception& failure) {
        tellThePlayer(cannot + utf8ToWide(failure.what()) + L".");
        return false;
    }
    // The browser starts in the help's folder: the program's own folder may
    // be too long a path for a new process to start in.
    const auto started = reinterpret_cast<INT_PTR>(
        ::ShellExecuteW(nullptr, L"open", topic.c_str(), nullptr, folder.c_str(), SW_SHOWNORMAL));
    // ShellExecute answers a value above 32 when it started the program.
    if (started <= 32) {
        tellThePlayer(cannot + whyNotStarted(started));
        return false;
    }
    return true;
}

} // namespace kelvaro
