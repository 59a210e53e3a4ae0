#include "platform/win32/Win32MessageForm.h"

#include "platform/win32/Win32AccessibleObject.h"
#include "platform/win32/system/WideText.h"
#include "services/Exceptions.h"
#include "services/dialogs/DialogImage.h"
#include "services/dialogs/DialogLabel.h"
#include "services/dialogs/MessageDialogRules.h"
#include "services/dialogs/PictureButton.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <map>
#include <windows.h>

namespace kelvaro {

namespace {

constexpr const wchar_t* formClass = L"KelvaroMessageForm";
// Sizes the system icons and the space drawButton reserves; the tick and cross use fixed offsets
// meant for 16 pixels and do not scale with it.
constexpr int pictureSize = 16;
constexpr int pictureGap = 6;
// Child window numbers of the buttons start here, one per button.
constexpr int firstButtonId = 1000;

// What a shown form needs while its window lives.
struct Shown {
    MessageForm* form = nullptr;
    HWND window = nullptr;
    std::map<HWND, PlainButton*> buttons;
    std::map<int, PlainButton*> buttonIds;
    std::exception_ptr failure;
    // The message as the form's labels show it, whole: what a screen reader
    // reads as the dialog's description.
    std::wstring message;
    // The form as a screen reader sees it, made at the first question; its
    // name is the caption, its parts are the system's controls.
    Microsoft::WRL::ComPtr<Win32AccessibleObject> accessible;
};

// Puts the text on the clipboard with Windows line ends; false when the
// clipboard could not be had.
bool copyToClipboard(HWND owner, const std::wstring& text)
{
    std::wstring lines;
    for (const wchar_t c : text) {
        if (c == L'\n')
            lines += L"\r\n";
        else
            lines.push_back(c);
    }
    const std::size_t bytes = (lines.size() + 1) * sizeof(wchar_t);
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (block == nullptr)
        return false;
    void* at = ::GlobalLock(block);
    if (at == nullptr) {
        ::GlobalFree(block);
        return false;
    }
    std::memcpy(at, lines.c_str(), bytes);
    ::GlobalUnlock(block);
    if (::OpenClipboard(owner) == 0) {
        ::GlobalFree(block);
        return false;
    }
    ::EmptyClipboard();
    // Once set, the block belongs to the clipboard.
    const bool set = ::SetClipboardData(CF_UNICODETEXT, block) != nullptr;
    ::CloseClipboard();
    if (!set)
        ::GlobalFree(block);
    return set;
}

LRESULT accessibleForm(Shown& shown, WPARAM wParam, LPARAM lParam)
{
    if (static_cast<LONG>(static_cast<DWORD>(lParam)) != OBJID_CLIENT)
        return 0;
    if (!shown.accessible) {
        Win32AccessibleObject::Facts facts;
        facts.role = ROLE_SYSTEM_DIALOG;
        facts.description = [&shown] { return shown.message; };
        const HRESULT made = Win32AccessibleObject::create(shown.window, std::move(facts), shown.accessible);
        if (FAILED(made))
            return made;
    }
    return shown.accessible->answer(wParam);
}

// Answers null for None, and showModal then leaves the static control without an icon.
LPCWSTR systemIconOf(DialogIcon icon)
{
    switch (icon) {
    case DialogIcon::Exclamation:
        return IDI_WARNING;
    case DialogIcon::Stop:
        return IDI_ERROR;
    case DialogIcon::Information:
        return IDI_INFORMATION;
    case DialogIcon::Question:
        return IDI_QUESTION;
    case DialogIcon::None:
        break;
    }
    return nullptr;
}

// The picture of a kind, drawn in a 16-pixel square at left, top: a green
// tick for the answers that go ahead, a red cross for those that hold back,
// the system's small icons for Help, Retry and Ignore.
void drawKindPicture(HDC dc, TBitBtnKind kind, int left, int top)
{
    // Each stroke makes its own pen. The previous pen goes back into the DC before the deletion,
    // because a pen must not be deleted while it is selected.
    const auto line = [&](COLORREF colour, std::initializer_list<POINT> points) {
        HPEN pen = ::CreatePen(PS_SOLID, 2, colour);
        HGDIOBJ previous = ::SelectObject(dc, pen);
        const std::vector<POINT> path(points);
        ::Polyline(dc, path.data(), static_cast<int>(path.size()));
        ::SelectObject(dc, previous);
        ::DeleteObject(pen);
    };
    // Icons loaded with a null instance are shared system ones, so nothing destroys them here.
    const auto icon = [&](LPCWSTR which) {
        ::DrawIconEx(
            dc, left, top, ::LoadIconW(nullptr, which), pictureSize, pictureSize, 0, nullptr, DI_NORMAL);
    };
    switch (kind) {
    case TBitBtnKind::bkOK:
    case TBitBtnKind::bkYes:
    case TBitBtnKind::bkAll:
        // With left 10 and top 20 the tick runs from (12,28) down to (16,33) and up to (24,23).
        line(RGB(0, 128, 0), { { left + 2, top + 8 }, { left + 6, top + 13 }, { left + 14, top + 3 } });
        break;
    case TBitBtnKind::bkCancel:
    case TBitBtnKind::bkNo:
    case TBitBtnKind::bkAbort:
    case TBitBtnKind::bkClose:
        line(RGB(192, 0, 0), { { left + 3, top + 3 }, { left + 13, top + 13 } });
        line(RGB(192, 0, 0), { { left + 13, top + 3 }, { left + 3, top + 13 } });
        break;
    case TBitBtnKind::bkHelp:
        icon(IDI_QUESTION);
        break;
    case TBitBtnKind::bkRetry:
        icon(IDI_WARNING);
        break;
    case TBitBtnKind::bkIgnore:
        icon(IDI_INFORMATION);
        break;
    case TBitBtnKind::bkCustom:
        break;
    }
}

// Paints the whole button, as an owner-drawn control gets nothing from the system. Picture, gap
// and caption are measured as one block, which is centred in the button and moves one pixel right
// and down while it is pushed.
void drawButton(const DRAWITEMSTRUCT& item, const PlainButton& button)
{
    HDC dc = item.hDC;
    RECT r = item.rcItem;
    const bool pushed = (item.itemState & ODS_SELECTED) != 0;
    ::DrawFrameControl(dc, &r, DFC_BUTTON, DFCS_BUTTONPUSH | (pushed ? DFCS_PUSHED : 0));
    const std::wstring caption = utf8ToWide(button.caption());
    HGDIOBJ previous = ::SelectObject(dc, static_cast<HFONT>(messageDialogFont()));
    // Only measures: DT_CALCRECT draws nothing. The font has to be selected already, or the width
    // would belong to another font.
    RECT measure { 0, 0, 0, 0 };
    ::DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &measure, DT_CALCRECT | DT_SINGLELINE);
    const auto* picture = dynamic_cast<const PictureButton*>(&button);
    const bool hasPicture = picture != nullptr && picture->kind() != TBitBtnKind::bkCustom;
    const int contentWidth = (measure.right - measure.left) + (hasPicture ? pictureSize + pictureGap : 0);
    // In a button 75 wide with a caption of 30, the content is 30 + 16 + 6 = 52, so the picture
    // starts at 11 and the caption at 33.
    int left = r.left + ((r.right - r.left) - contentWidth) / 2 + (pushed ? 1 : 0);
    const int middle = (r.top + r.bottom) / 2 + (pushed ? 1 : 0);
    if (hasPicture) {
        drawKindPicture(dc, picture->kind(), left, middle - pictureSize / 2);
        left += pictureSize + pictureGap;
    }
    RECT text { left, r.top, r.right, r.bottom };
    // The sideways shift is already in left, so only the vertical one is added here.
    if (pushed)
        ::OffsetRect(&text, 0, 1);
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, ::GetSysColor(COLOR_BTNTEXT));
    // Without DT_NOPREFIX: "&&" shows '&', a single '&' underlines the accelerator.
    ::DrawTextW(
        dc, caption.c_str(), static_cast<int>(caption.size()), &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    ::SelectObject(dc, previous);
    // Drawn last, as DrawFocusRect inverts what lies beneath it.
    if ((item.itemState & ODS_FOCUS) != 0) {
        RECT focus = item.rcItem;
        ::InflateRect(&focus, -4, -4);
        ::DrawFocusRect(dc, &focus);
    }
}

// Nothing may be thrown from here: the call comes from a window procedure, and an exception must
// not unwind through the system's dispatch code.
void clickButton(Shown& shown, PlainButton& button)
{
    try {
        button.click();
    } catch (...) {
        shown.failure = std::current_exception();
    }
    // The modal loop looks at the result when its next message comes: make sure one does.
    ::PostMessageW(shown.window, WM_NULL, 0, 0);
}

LRESULT CALLBACK formProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* shown = reinterpret_cast<Shown*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (message == WM_NCCREATE) {
        shown = static_cast<Shown*>(reinterpret_cast<const CREATESTRUCTW*>(lParam)->lpCreateParams);
        ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(shown));
    }
    if (shown == nullptr)
        return ::DefWindowProcW(window, message, wParam, lParam);
    switch (message) {
    case WM_COMMAND:
        if (HIWORD(wParam) == BN_CLICKED) {
            const auto at = shown->buttonIds.find(LOWORD(wParam));
            if (at != shown->buttonIds.end())
                clickButton(*shown, *at->second);
        }
        return 0;
    case WM_DRAWITEM: {
        const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        const auto at = shown->buttons.find(item.hwndItem);
        if (at != shown->buttons.end())
            drawButton(item, *at->second);
        return TRUE;
    }
    case WM_CTLCOLORSTATIC:
        ::SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
        return reinterpret_cast<LRESULT>(::GetSysColorBrush(COLOR_BTNFACE));
    case WM_CLOSE:
        // Only a button closes the form.
        return 0;
    case WM_GETOBJECT:
        return accessibleForm(*shown, wParam, lParam);
    case WM_DESTROY:
        if (shown->accessible)
            shown->accessible->disconnect();
        shown->accessible.Reset();
        break;
    default:
        break;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

// Runs for every form shown. Once the class exists, a further registration fails without effect
// and the first one stays in use, so the result is not looked at.
void registerFormClass()
{
    WNDCLASSEXW cls {};
    cls.cbSize = sizeof cls;
    cls.lpfnWndProc = formProc;
    cls.hInstance = ::GetModuleHandleW(nullptr);
    cls.hCursor = ::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    // A system colour given as a class background has to be passed as its index plus one.
    cls.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    cls.lpszClassName = formClass;
    ::RegisterClassExW(&cls);
}

// Every other top-level window of the thread takes no input while the form is
// open, as a modal dialog's owner does not; they are enabled again afterwards.
class DisabledWindows {
public:
    // Called before the form is shown, so the form itself is not among them.
    DisabledWindows()
    {
        ::EnumThreadWindows(
            ::GetCurrentThreadId(), &DisabledWindows::disable, reinterpret_cast<LPARAM>(this));
    }
    // Enables just the windows this object disabled. One that was disabled before stays so, which
    // lets forms nest: the inner form gives input back to the outer one, not to the windows the
    // outer one holds.
    ~DisabledWindows()
    {
        for (HWND window : m_windows)
            ::EnableWindow(window, TRUE);
    }
    DisabledWindows(const DisabledWindows&) = delete;
    DisabledWindows& operator=(const DisabledWindows&) = delete;

private:
    // A static callback gets the object through the LPARAM; answering TRUE keeps the enumeration
    // going.
    static BOOL CALLBACK disable(HWND window, LPARAM self)
    {
        if (::IsWindowEnabled(window) != 0 && ::IsWindowVisible(window) != 0) {
            ::EnableWindow(window, FALSE);
            reinterpret_cast<DisabledWindows*>(self)->m_windows.push_back(window);
        }
        return TRUE;
    }
    std::vector<HWND> m_windows;
};

// Destroys the form's window on every way out.
struct WindowGuard {
    // Stays null when creation fails, and then there is nothing to destroy.
    HWND window = nullptr;
    ~WindowGuard()
    {
        if (window != nullptr)
            ::DestroyWindow(window);
    }
};

} // namespace

// Made on the first call and shared from then on. Callers cast it to HFONT and must not delete it.
void* messageDialogFont()
{
    static HFONT font = [] {
        NONCLIENTMETRICSW metrics {};
        metrics.cbSize = sizeof metrics;
        if (::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0) != 0)
            return ::CreateFontIndirectW(&metrics.lfMessageFont);
        // A stock object, so it serves equally well as a font nobody frees.
        return static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
    }();
    return font;
}

int Win32MessageForm::showModal()
{
    registerFormClass();
    Shown shown;
    shown.form = this;
    const bool closeBox = borderIcons().systemMenu;
    const DWORD style = WS_POPUP | WS_CAPTION | WS_CLIPCHILDREN | (closeBox ? WS_SYSMENU : 0);
    const DWORD exStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;
    RECT frame { 0, 0, bounds().width, bounds().height };
    ::AdjustWindowRectEx(&frame, style, FALSE, exStyle);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    const int left = (::GetSystemMetrics(SM_CXSCREEN) - width) / 2;
    const int top = (::GetSystemMetrics(SM_CYSCREEN) - height) / 2;
    WindowGuard guard;
    guard.window = ::CreateWindowExW(exStyle, formClass, utf8ToWide(caption()).c_str(), style, left, top,
        width, height, nullptr, nullptr, ::GetModuleHandleW(nullptr), &shown);
    if (guard.window == nullptr)
        throw EInvalidOperation("Cannot create the message dialog's window");
    shown.window = guard.window;
    HFONT font = static_cast<HFONT>(messageDialogFont());

    std::map<const DialogControl*, HWND> windows;
    std::vector<std::pair<int, HWND>> tabOrder;
    int nextId = firstButtonId;
    for (int i = 0; i < childCount(); ++i) {
        DialogControl& control = child(i);
        const Rect& r = control.bounds();
        HWND created = nullptr;
        const auto make = [&](const wchar_t* cls, const std::wstring& text, DWORD childStyle, int id) {
            return ::CreateWindowExW(0, cls, text.c_str(), WS_CHILD | WS_VISIBLE | childStyle, r.left, r.top,
                r.width, r.height, guard.window, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                ::GetModuleHandleW(nullptr), nullptr);
        };
        if (const auto* image = dynamic_cast<const DialogImage*>(&control)) {
            created = make(L"STATIC", L"", SS_ICON, 0);
            if (LPCWSTR which = systemIconOf(image->icon()); which != nullptr && created != nullptr)
                ::SendMessageW(
                    created, STM_SETICON, reinterpret_cast<WPARAM>(::LoadIconW(nullptr, which)), 0);
        } else if (const auto* label = dynamic_cast<const DialogLabel*>(&control)) {
            // The caption's '&' marks are resolved here, as the caption's own
            // convention says; the system shows the rest as it stands.
            const std::wstring text = utf8ToWide(displayTextOf(label->caption()));
            created = make(
                L"STATIC", text, SS_LEFT | SS_NOPREFIX | (label->wordWrap() ? 0 : SS_LEFTNOWORDWRAP), 0);
            shown.message += (shown.message.empty() ? L"" : L"\n") + text;
        } else if (auto* button = dynamic_cast<PlainButton*>(&control)) {
            const int id = nextId++;
            created = make(L"BUTTON", utf8ToWide(button->caption()), WS_TABSTOP | BS_OWNERDRAW, id);
            if (created != nullptr) {
                shown.buttons[created] = button;
                shown.buttonIds[id] = button;
                tabOrder.emplace_back(button->tabOrder(), created);
            }
        }
        if (created == nullptr)
            continue;
        ::SendMessageW(created, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        windows[&control] = created;
    }
    std::stable_sort(
        tabOrder.begin(), tabOrder.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 1; i < tabOrder.size(); ++i)
        ::SetWindowPos(tabOrder[i].second, tabOrder[i - 1].second, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);

    const DisabledWindows disabled;
    ::ShowWindow(guard.window, SW_SHOWNORMAL);
    // The system says so of its own dialogs; a window of another class that
    // serves as one says it itself, so that a reader reads it out.
    ::NotifyWinEvent(EVENT_SYSTEM_DIALOGSTART, guard.window, OBJID_WINDOW, CHILDID_SELF);
    ::SetForegroundWindow(guard.window);
    if (const auto focus = windows.find(initialFocus()); focus != windows.end())
        ::SetFocus(focus->second);

    setModalResult(ModalResult::none);
    MSG message {};
    while (modalResult() == ModalResult::none && !shown.failure) {
        const BOOL got = ::GetMessageW(&message, nullptr, 0, 0);
        if (got <= 0) {
            // The program is ending: the quit goes on to the outer loop.
            ::PostQuitMessage(static_cast<int>(message.wParam));
            break;
        }
        const bool enterOrEsc = message.message == WM_KEYDOWN
            && (message.wParam == VK_RETURN || message.wParam == VK_ESCAPE)
            && (message.hwnd == guard.window || ::IsChild(guard.window, message.hwnd) != 0);
        const bool copyKey = message.message == WM_KEYDOWN && message.wParam == 'C'
            && ::GetKeyState(VK_CONTROL) < 0
            && (message.hwnd == guard.window || ::IsChild(guard.window, message.hwnd) != 0);
        if (copyKey) {
            // Ctrl+C puts the whole message on the clipboard, as the system's
            // own boxes do, so that a player can paste it into a report.
            if (!copyToClipboard(guard.window, shown.message))
                ::MessageBeep(MB_ICONHAND);
            continue;
        }
        if (enterOrEsc) {
            try {
                if (message.wParam == VK_RETURN) {
                    const auto at = shown.buttons.find(::GetFocus());
                    pressEnter(at != shown.buttons.end() ? at->second : nullptr);
                } else {
                    pressEscape();
                }
            } catch (...) {
                shown.failure = std::current_exception();
            }
            continue;
        }
        if (::IsDialogMessageW(guard.window, &message) != 0)
            continue;
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
    ::NotifyWinEvent(EVENT_SYSTEM_DIALOGEND, guard.window, OBJID_WINDOW, CHILDID_SELF);
    if (shown.failure)
        std::rethrow_exception(shown.failure);
    return modalResult();
}

} // namespace kelvaro
