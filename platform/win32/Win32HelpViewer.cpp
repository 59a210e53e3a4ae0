/*
 * Opens a topic of the help file by starting the browser's executable with a file URL that ends in
 * the topic's anchor. The steps run in order, from finding the file to finding the browser to
 * starting it, and the first that fails shows a message box and answers false.
 */
#include "platform/win32/Win32HelpViewer.h"

#include "platform/win32/WideText.h"

#include <filesystem>
#include <shlwapi.h>
#include <windows.h>

namespace kelvaro {

namespace {

void tellThePlayer(const std::wstring& text)
{
    ::MessageBoxW(::GetActiveWindow(), text.c_str(), L"Kelvaro", MB_OK | MB_ICONEXCLAMATION | MB_TASKMODAL);
}

// A file URL of an absolute path, with the anchor: file:///C:/GAMES/Kelvaro.HLP#context-1.
std::wstring fileUrl(const std::filesystem::path& path, const std::string& anchor)
{
    // A space, # or % in the path is escaped. A bare # would start the anchor too early, and a
    // bare % could be read as an escape: "a%20b" becomes "a%2520b".
    std::wstring url = L"file:///";
    for (wchar_t c : path.wstring()) {
        if (c == L'\\')
            url.push_back(L'/');
        else if (c == L' ')
            url += L"%20";
        else if (c == L'#')
            url += L"%23";
        else if (c == L'%')
            url += L"%25";
        else
            url.push_back(c);
    }
    return url + L"#" + utf8ToWide(anchor);
}

} // namespace

std::string helpAnchorFor(int context)
{
    return "context-" + std::to_string(context);
}

bool openHelpInBrowser(const std::string& fileName, int context)
{
    std::error_code error;
    const std::filesystem::path path
        = std::filesystem::absolute(std::filesystem::path(utf8ToWide(fileName)), error);
    // With the error code passed in, a failed lookup does not throw; it takes the same way out as
    // a missing file. A folder of that name is refused too.
    if (error || !std::filesystem::is_regular_file(path, error)) {
        tellThePlayer(L"Cannot open the help file " + utf8ToWide(fileName) + L": there is no such file.");
        return false;
    }
    // The help file's own extension names no viewer; the .html one does.
    wchar_t browser[MAX_PATH] = {};
    // Counted in characters, not bytes, and overwritten by the call.
    DWORD size = MAX_PATH;
    if (::AssocQueryStringW(ASSOCF_NONE, ASSOCSTR_EXECUTABLE, L".html", L"open", browser, &size) != S_OK) {
        tellThePlayer(
            L"Cannot open the help file " + utf8ToWide(fileName) + L": no web browser is installed.");
        return false;
    }
    // The quotes keep the URL one argument on the browser's command line.
    const std::wstring argument = L"\"" + fileUrl(path, helpAnchorFor(context)) + L"\"";
    const auto started = reinterpret_cast<INT_PTR>(
        ::ShellExecuteW(nullptr, L"open", browser, argument.c_str(), nullptr, SW_SHOWNORMAL));
    // ShellExecute answers a value above 32 when it started the program.
    if (started <= 32) {
        tellThePlayer(
            L"Cannot open the help file " + utf8ToWide(fileName) + L": the web browser did not start.");
        return false;
    }
    return true;
}

} // namespace kelvaro
