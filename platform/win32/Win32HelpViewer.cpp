#include "platform/win32/Win32HelpViewer.h"

#include "platform/help/HelpFile.h"
#include "platform/win32/system/WideText.h"
#include "services/Exceptions.h"

#include <fstream>
#include <memory>
#include <thread>
#include <windows.h>

#include <objbase.h>

namespace kelvaro {

namespace {

constexpr const wchar_t* helpFolderName = L"Kelvaro help ";
constexpr const wchar_t* helpCopyName = L"Kelvaro.html";

constexpr const wchar_t* answerClass = L"KelvaroHelpAnswers";
// Posted to the answer window by a thread that could not start the browser;
// lParam is the box's text, a std::wstring the window takes over.
constexpr UINT browserNotStartedMessage = WM_APP + 1;

void tellThePlayer(const std::wstring& text)
{
    ::MessageBoxW(::GetActiveWindow(), text.c_str(), L"Kelvaro", MB_OK | MB_ICONEXCLAMATION | MB_TASKMODAL);
}

LRESULT CALLBACK answerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != browserNotStartedMessage)
        return ::DefWindowProcW(window, message, wParam, lParam);
    const std::unique_ptr<std::wstring> text(reinterpret_cast<std::wstring*>(lParam));
    tellThePlayer(*text);
    return 0;
}

// A message-only window of the user-interface thread, made there on first
// use: every message loop of that thread, a box's and a dialog's too,
// delivers what the browser's thread posts to it, and the box it shows is
// owned by the window active then.
HWND answerWindow()
{
    static const HWND window = [] {
        WNDCLASSEXW cls {};
        cls.cbSize = sizeof cls;
        cls.lpfnWndProc = answerProc;
        cls.hInstance = ::GetModuleHandleW(nullptr);
        cls.lpszClassName = answerClass;
        ::RegisterClassExW(&cls);
        return ::CreateWindowExW(
            0, answerClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, ::GetModuleHandleW(nullptr), nullptr);
    }();
    return window;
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

// Runs on a thread of its own: ShellExecute waits on the outside world (the
// lookup of the program for .html files, a DDE conversation with a browser
// that may never answer, the start of the browser). A failure goes back to
// the answer window as the box's text.
void startBrowser(const std::filesystem::path& topic, const std::wstring& cannot, HWND answerTo)
{
    // The shell hands files on through COM objects, which want an apartment
    // on the calling thread; COM's DDE for OLE 1 programs is turned off, as
    // nothing here speaks it.
    const HRESULT com = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    // The browser starts in the help's folder: the program's own folder may
    // be too long a path for a new process to start in.
    const std::wstring folder = topic.parent_path().wstring();
    const auto started = reinterpret_cast<INT_PTR>(
        ::ShellExecuteW(nullptr, L"open", topic.c_str(), nullptr, folder.c_str(), SW_SHOWNORMAL));
    if (SUCCEEDED(com))
        ::CoUninitialize();
    // ShellExecute answers a value above 32 when it started the program.
    if (started > 32)
        return;
    auto text = std::make_unique<std::wstring>(cannot + whyNotStarted(started));
    // Posting fails only once the window has gone with its thread, when the
    // program has ended and there is nobody left to tell.
    if (::PostMessageW(answerTo, browserNotStartedMessage, 0, reinterpret_cast<LPARAM>(text.get())) != 0)
        text.release();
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
    const HWND answerTo = answerWindow();
    if (answerTo == nullptr) {
        tellThePlayer(cannot + L"the system cannot make the window that hears back from the browser.");
        return false;
    }
    std::thread(startBrowser, topic, cannot, answerTo).detach();
    return true;
}

} // namespace kelvaro
