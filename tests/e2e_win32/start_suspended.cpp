// Starts a Windows program with its first thread held before it runs a single
// instruction of the program, so that a test can change the world around the
// program (remove its folder, say) between the loader's work and the program's
// own start-up. It talks to the test on its standard streams, one line each:
//
//   start_suspended PROGRAM.exe
//   -> "suspended"                    the process exists, nothing of it has run
//   <- any line                       the test is ready: the thread resumes
//   -> "window CAPTION<TAB>TEXT"      each visible top-level window of the
//                                     program once the first has appeared;
//                                     TEXT is that of its message-box text
//                                     control, empty where it has none
//   -> "listed"                       the end of that list
//   -> "exit CODE"                    the program has ended
//
// Its own exit status is the program's. It runs in the program's Wine prefix,
// so it sees the program's windows as another program on the desktop would.
#include <cstdio>
#include <string>
#include <vector>
#include <windows.h>

namespace {

// The control that holds a system message box's text.
constexpr int messageBoxTextId = 0xFFFF;
constexpr DWORD pollMilliseconds = 50;
// A window that has just become visible may still be getting its controls.
constexpr DWORD settleMilliseconds = 300;
constexpr int failedExitCode = 2;

// A handle the system gave, closed when it goes out of scope.
class Handle {
public:
    explicit Handle(HANDLE value)
        : m_value(value)
    {
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() { ::CloseHandle(m_value); }
    HANDLE get() const { return m_value; }

private:
    HANDLE m_value = nullptr;
};

std::string toUtf8(const std::wstring& text)
{
    if (text.empty())
        return {};
    const int size = ::WideCharToMultiByte(
        CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string result(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(
        CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(), size, nullptr, nullptr);
    return result;
}

std::wstring windowText(HWND window)
{
    if (window == nullptr)
        return {};
    std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(
        static_cast<std::size_t>(::GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

// Line breaks and tabs of a text are written as \r, \n and \t, so that one
// window stays one line of the report.
std::string oneLine(const std::wstring& text)
{
    std::string result;
    for (char c : toUtf8(text)) {
        if (c == '\r')
            result += "\\r";
        else if (c == '\n')
            result += "\\n";
        else if (c == '\t')
            result += "\\t";
        else
            result.push_back(c);
    }
    return result;
}

struct WindowSearch {
    DWORD processId = 0;
    std::vector<HWND> found;
};

BOOL CALLBACK collectWindow(HWND window, LPARAM search)
{
    auto& into = *reinterpret_cast<WindowSearch*>(search);
    DWORD owner = 0;
    ::GetWindowThreadProcessId(window, &owner);
    if (owner == into.processId && ::IsWindowVisible(window) != 0)
        into.found.push_back(window);
    return TRUE;
}

std::vector<HWND> visibleWindowsOf(DWORD processId)
{
    WindowSearch search { processId, {} };
    ::EnumWindows(collectWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

void say(const std::string& line)
{
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc != 2) {
        std::fputs("usage: start_suspended PROGRAM.exe\n", stderr);
        return failedExitCode;
    }
    std::wstring commandLine = L"\"" + std::wstring(argv[1]) + L"\"";
    STARTUPINFOW startup {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started {};
    if (::CreateProcessW(argv[1], commandLine.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr,
            nullptr, &startup, &started)
        == 0) {
        std::fprintf(stderr, "start_suspended: cannot start the program: error %lu\n", ::GetLastError());
        return failedExitCode;
    }
    const Handle process(started.hProcess);
    const Handle thread(started.hThread);
    say("suspended");

    char answer[64];
    if (std::fgets(answer, sizeof answer, stdin) == nullptr) {
        ::TerminateProcess(process.get(), failedExitCode);
        return failedExitCode;
    }
    if (::ResumeThread(thread.get()) == static_cast<DWORD>(-1)) {
        std::fprintf(stderr, "start_suspended: cannot resume the program: error %lu\n", ::GetLastError());
        ::TerminateProcess(process.get(), failedExitCode);
        return failedExitCode;
    }

    bool reported = false;
    while (::WaitForSingleObject(process.get(), pollMilliseconds) == WAIT_TIMEOUT) {
        if (reported || visibleWindowsOf(started.dwProcessId).empty())
            continue;
        ::Sleep(settleMilliseconds);
        for (HWND window : visibleWindowsOf(started.dwProcessId))
            say("window " + oneLine(windowText(window)) + "\t"
                + oneLine(windowText(::GetDlgItem(window, messageBoxTextId))));
        say("listed");
        reported = true;
    }
    DWORD code = 0;
    ::GetExitCodeProcess(process.get(), &code);
    say("exit " + std::to_string(code));
    return static_cast<int>(code);
}
