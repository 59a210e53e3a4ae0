// The yardstick for kelvaro.exe's start-up under Wine: a Win32 program built
// the same way (same compiler, same static run time) that shows one empty
// window with the main window's client size, frame and menu bar, and nothing else.

#include <windows.h>

namespace {

constexpr int clientWidth = 612;
constexpr int clientHeight = 394;

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DESTROY) {
        ::PostQuitMessage(0);
        return 0;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

} // namespace

int main()
{
    HINSTANCE instance = ::GetModuleHandleW(nullptr);
    WNDCLASSEXW cls {};
    cls.cbSize = sizeof cls;
    cls.lpfnWndProc = windowProc;
    cls.hInstance = instance;
    cls.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    cls.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    cls.lpszClassName = L"BareWindow";
    ::RegisterClassExW(&cls);
    HMENU menu = ::CreateMenu();
    ::AppendMenuW(menu, MF_STRING, 1, L"&Game");
    const DWORD style = WS_OVERLAPPEDWINDOW;
    RECT frame { 0, 0, clientWidth, clientHeight };
    ::AdjustWindowRectEx(&frame, style, TRUE, 0);
    HWND window = ::CreateWindowExW(0, cls.lpszClassName, L"Bare", style, CW_USEDEFAULT, CW_USEDEFAULT,
        frame.right - frame.left, frame.bottom - frame.top, nullptr, menu, instance, nullptr);
    ::ShowWindow(window, SW_SHOWNORMAL);
    ::UpdateWindow(window);
    MSG message {};
    while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
    return 0;
}
