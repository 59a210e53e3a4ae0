/*
 * Builds the main window from child windows (panel, word, scene, tiles, Exit button and a
 * one-pixel alert) and stands between them and the game's WindowEvents. Messages enter through
 * static window procedures, which find the object in the window's user data and run the game's
 * handlers inside guarded, so that exceptions end there and accessibility changes are announced
 * after each handler. The other way, the setters store the new state and invalidate the window
 * concerned, and the next WM_PAINT draws from what was stored. The constructor only registers
 * classes and makes fonts; create has to run before showCentred and run. Once the window is
 * destroyed m_window is null, which the message loop and several methods test.
 */
#include "platform/win32/Win32MainWindow.h"

#include "game/Bitmap32.h"
#include "game/SceneConstants.h"
#include "game/SpokenText.h"
#include "platform/win32/BoxText.h"
#include "platform/win32/MenuIds.h"
#include "platform/win32/system/WideText.h"
#include "services/ApplicationObject.h"

#include <algorithm>
#include <exception>

namespace kelvaro {

namespace {

constexpr const wchar_t* mainClass = L"KelvaroMainWindow";
constexpr const wchar_t* panelClass = L"KelvaroPanel";
constexpr const wchar_t* tileClass = L"KelvaroTile";
constexpr const wchar_t* wordClass = L"KelvaroWord";
constexpr const wchar_t* sceneClass = L"KelvaroScene";
constexpr const wchar_t* alertClass = L"KelvaroAlert";
// Where the alert's window stands: a pixel of background at the top right,
// right of the tiles and above the Exit button.
constexpr WindowLayout::Rect alertPlace { WindowLayout::clientWidth - 1, 0, 1, 1 };
constexpr const wchar_t* caption = L"Kelvaro";
constexpr UINT_PTR timerId = 1;
// Posted to a tile: a screen reader pressed it.
constexpr UINT pressTileMessage = WM_APP + 1;
constexpr COLORREF wordColour = RGB(0, 0, 128);

// A TColor has red in bits 16 to 23 and blue in the lowest byte, while a COLORREF has them the
// other way round: 0xFF8000 becomes RGB(255, 128, 0), stored as 0x0080FF.
COLORREF colourRef(TColor colour)
{
    return RGB((colour >> 16U) & 0xFFU, (colour >> 8U) & 0xFFU, colour & 0xFFU);
}

// Character height in pixels (a negative height asks for the character, not the cell).
HFONT makeFont(const wchar_t* family, int pixels)
{
    // When the family is not installed, GDI picks the closest font it has, so the layout's pixel
    // heights still hold but the letter shapes may differ.
    return ::CreateFontW(-pixels, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
        CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, family);
}

void registerClass(HINSTANCE instance, const wchar_t* name, WNDPROC proc, HICON icon, UINT style = 0)
{
    WNDCLASSEXW cls {};
    cls.cbSize = sizeof cls;
    cls.style = style;
    cls.lpfnWndProc = proc;
    cls.hInstance = instance;
    cls.hIcon = icon;
    cls.hIconSm = icon;
    cls.hCursor = ::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    // A window class takes a system colour as its index plus one, so that colour index 0 is not
    // mistaken for no brush.
    cls.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    cls.lpszClassName = name;
    // A class already registered (a second window of the process) is kept.
    ::RegisterClassExW(&cls);
}

// The help context each menu entry carries, by command; the menus' own
// titles carry theirs as the menus' context.
struct EntryContext {
    UINT command;
    int context;
};
constexpr EntryContext entryContexts[] = {
    { KELVARO_IDM_NEW, scene::gameMenuContext },
    { KELVARO_IDM_SOUND, scene::soundContext },
    { KELVARO_IDM_EXIT, scene::gameMenuContext },
    { KELVARO_IDM_HELPTOPICS, scene::helpTopicsContext },
    { KELVARO_IDM_ABOUT, scene::aboutContext },
};
// Matched to the menu bar's titles by position, not by command: the first title gets the first
// context. A title moved or added in the MAINMENU resource needs the same change here.
constexpr int menuContexts[] = { scene::gameMenuContext, scene::helpMenuContext };

// Stores each entry's help context with the entry (its item data) and each
// menu's with the menu, where context help finds them.
void giveHelpContexts(HMENU bar)
{
    // Both limits are needed: the bar may have fewer titles than the table, and titles beyond the
    // table stay without a context.
    for (int position = 0; position < ::GetMenuItemCount(bar) && position < std::ssize(menuContexts);
         ++position) {
        const auto context = static_cast<DWORD>(menuContexts[position]);
        MENUITEMINFOW title {};
        title.cbSize = sizeof title;
        title.fMask = MIIM_DATA;
        title.dwItemData = context;
        ::SetMenuItemInfoW(bar, static_cast<UINT>(position), TRUE, &title);
        // The context is kept twice on purpose. The title's item data serves contextOfEntry when
        // the title is highlighted in the bar, and the popup's help id comes back in HELPINFO as
        // dwContextId, the last resort there.
        if (HMENU popup = ::GetSubMenu(bar, position); popup != nullptr)
            ::SetMenuContextHelpId(popup, context);
    }
    // Looked up by command instead of position, so an entry is found in whichever popup holds it
    // and may be moved about freely.
    for (const EntryContext& entry : entryContexts) {
        MENUITEMINFOW item {};
        item.cbSize = sizeof item;
        item.fMask = MIIM_DATA;
        item.dwItemData = static_cast<ULONG_PTR>(entry.context);
        ::SetMenuItemInfoW(bar, entry.command, FALSE, &item);
    }
}

// The help context of the entry that context help was asked for: the
// entry's own when it has a command, else that of the highlighted entry of
// the menu it was asked in (a menu's title), else the menu's, else none (0).
int contextOfEntry(HMENU bar, HMENU menu, int id, DWORD menuContext)
{
    MENUITEMINFOW item {};
    item.cbSize = sizeof item;
    item.fMask = MIIM_DATA;
    // Item data of 0 counts as no context, so the search goes on. For the Sound entry the id is
    // KELVARO_IDM_SOUND and the answer scene::soundContext, without a look at the highlight.
    if (id > 0 && ::GetMenuItemInfoW(bar, static_cast<UINT>(id), FALSE, &item) != 0 && item.dwItemData != 0)
        return static_cast<int>(item.dwItemData);
    for (int position = 0; menu != nullptr && position < ::GetMenuItemCount(menu); ++position) {
        // The mask now asks for the state as well, as the highlight is what singles out the entry
        // here.
        item.fMask = MIIM_DATA | MIIM_STATE;
        if (::GetMenuItemInfoW(menu, static_cast<UINT>(position), TRUE, &item) != 0
            && (item.fState & MFS_HILITE) != 0 && item.dwItemData != 0)
            return static_cast<int>(item.dwItemData);
    }
    return static_cast<int>(menuContext);
}

// Whether an entry is highlighted in the menu open below the menu bar.
bool openMenuHasHighlight(HMENU bar)
{
    const auto highlighted = [](HMENU menu, int position) {
        MENUITEMINFOW item {};
        item.cbSize = sizeof item;
        item.fMask = MIIM_STATE;
        return ::GetMenuItemInfoW(menu, static_cast<UINT>(position), TRUE, &item) != 0
            && (item.fState & MFS_HILITE) != 0;
    };
    for (int title = 0; title < ::GetMenuItemCount(bar); ++title) {
        HMENU popup = ::GetSubMenu(bar, title);
        // Only the popup below a highlighted title can be the open one; the others are passed over
        // without looking at their entries.
        if (popup == nullptr || !highlighted(bar, title))
            continue;
        for (int entry = 0; entry < ::GetMenuItemCount(popup); ++entry)
            if (highlighted(popup, entry))
                return true;
    }
    return false;
}

Win32MainWindow* windowOf(HWND handle)
{
    // Null until the pointer has been stored: for the main window before WM_NCCREATE, for a child
    // during its whole CreateWindowExW call. The window procedures hand such early messages to
    // DefWindowProcW.
    return reinterpret_cast<Win32MainWindow*>(::GetWindowLongPtrW(handle, GWLP_USERDATA));
}

} // namespace

Win32MainWindow::Win32MainWindow(HINSTANCE instance)
    : m_instance(instance)
{
    HICON icon = ::LoadIconW(instance, L"MAINICON");
    // The classes must exist before create, which names them in CreateWindowExW. Only the main
    // window's class carries the program's icon.
    registerClass(instance, mainClass, mainProc, icon);
    registerClass(instance, panelClass, panelProc, nullptr);
    // A quick second press on a tile arrives as a double-click, which a tile
    // ignores: a double-click is one click.
    registerClass(instance, tileClass, tileProc, nullptr, CS_DBLCLKS);
    registerClass(instance, wordClass, wordProc, nullptr);
    registerClass(instance, sceneClass, sceneProc, nullptr);
    registerClass(instance, alertClass, alertProc, nullptr);
    m_windowFont = makeFont(L"Arial", WindowLayout::windowFontPixels);
    m_tileFont = makeFont(L"Arial", WindowLayout::tileFontPixels);
    m_wordFont = makeFont(L"Comic Sans MS", WindowLayout::wordFontPixels);
}

Win32MainWindow::~Win32MainWindow()
{
    // DestroyWindow sends WM_DESTROY before it returns, so handleMain still runs here and uses
    // m_accessibility. The fonts are deleted afterwards, because the Exit button and the painting
    // use them as long as the windows exist.
    if (m_window != nullptr)
        ::DestroyWindow(m_window);
    if (m_accelerators != nullptr)
        ::DestroyAcceleratorTable(m_accelerators);
    for (HFONT font : { m_windowFont, m_tileFont, m_wordFont })
        if (font != nullptr)
            ::DeleteObject(font);
}

Win32MainWindow::Tile& Win32MainWindow::tile(int n)
{
    // Tiles are numbered from firstTile, the array from 0. A number below firstTile turns into a
    // huge index, so at throws std::out_of_range for numbers on either side of the range.
    return m_tiles.at(static_cast<std::size_t>(n - WindowLayout::firstTile));
}

const Win32MainWindow::Tile& Win32MainWindow::tile(int n) const
{
    return m_tiles.at(static_cast<std::size_t>(n - WindowLayout::firstTile));
}

void Win32MainWindow::create(WindowEvents& events)
{
    // Stored before the window is made, as CreateWindowExW already sends messages that reach
    // handleMain.
    m_events = &events;
    m_menu = ::LoadMenuW(m_instance, L"MAINMENU");
    m_accelerators = ::LoadAcceleratorsW(m_instance, L"MAINACCEL");
    if (m_menu != nullptr)
        giveHelpContexts(m_menu);
    // WS_CLIPCHILDREN keeps the main window from erasing the area under its children, which would
    // make them flicker on a repaint.
    const DWORD style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
    // Starts as the wanted client area and is widened by the borders, the title and, if one was
    // loaded, the menu bar. Its left and top turn negative, so the window's size is taken from the
    // differences below.
    RECT frame { 0, 0, WindowLayout::clientWidth, WindowLayout::clientHeight };
    ::AdjustWindowRectEx(&frame, style, m_menu != nullptr, 0);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    // A window 800 pixels wide on a screen of 1920 starts at (1920 - 800) / 2 = 560.
    const int left = (::GetSystemMetrics(SM_CXSCREEN) - width) / 2;
    const int top = (::GetSystemMetrics(SM_CYSCREEN) - height) / 2;
    m_window = ::CreateWindowExW(WS_EX_CONTROLPARENT, mainClass, caption, style, left, top, width, height,
        nullptr, m_menu, m_instance, this);
    if (m_window == nullptr)
        throw Exception("Cannot create the main window");

    // For a child window the menu argument of CreateWindowExW is its control id. Tiles get their
    // number, which tileProc reads back, and the Exit button gets the id that arrives with
    // WM_COMMAND.
    const auto child = [&](const wchar_t* cls, const wchar_t* text, DWORD childStyle, HWND parent,
                           const WindowLayout::Rect& r, int id) {
        HWND handle = ::CreateWindowExW(0, cls, text, WS_CHILD | WS_VISIBLE | childStyle, r.left, r.top,
            r.width, r.height, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), m_instance, this);
        if (handle == nullptr)
            throw Exception("Cannot create the main window's controls");
        ::SetWindowLongPtrW(handle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        return handle;
    };
    // The panel comes first because the word and the scene are its children and need its handle;
    // their places are therefore relative to the panel.
    m_panel = child(panelClass, L"", WS_CLIPCHILDREN, m_window, WindowLayout::pnlLeft, 0);
    m_wordLabel = child(wordClass, L"", 0, m_panel, WindowLayout::lblWord, 0);
    m_sceneImage = child(sceneClass, utf8ToWide(sceneName).c_str(), 0, m_panel, WindowLayout::imgSpace, 0);
    Win32WindowAccessibility::TileWindows tileWindows {};
    for (int n = WindowLayout::firstTile; n <= WindowLayout::lastTile; ++n) {
        // The letter as the window's text, for tools that read window texts;
        // the tile paints its caption itself.
        const wchar_t letter[] = { static_cast<wchar_t>(tileCaption(n)), L'\0' };
        tile(n).handle = child(tileClass, letter, 0, m_window, WindowLayout::tile(n), n);
        tileWindows.at(static_cast<std::size_t>(n - WindowLayout::firstTile)) = tile(n).handle;
    }
    m_alert = child(alertClass, L"", 0, m_window, alertPlace, 0);
    // Needs the handles of the tiles, the word, the scene and the alert, so it follows the making
    // of them all.
    m_accessibility.attach(tileWindows, m_wordLabel, m_sceneImage, m_alert);
    m_exit = child(L"BUTTON", L"&Exit", WS_TABSTOP | BS_DEFPUSHBUTTON, m_window, WindowLayout::btnExit,
        KELVARO_ID_BTNEXIT);
    ::SendMessageW(m_exit, WM_SETFONT, reinterpret_cast<WPARAM>(m_windowFont), FALSE);
    // Last, when every control exists, so that the handler can already set tiles, the word and the
    // scene.
    guarded([this] { m_events->FormCreate(); });
}

void Win32MainWindow::showCentred()
{
    ::ShowWindow(m_window, SW_SHOWNORMAL);
    ::UpdateWindow(m_window);
    ::SetFocus(m_exit);
}

int Win32MainWindow::run()
{
    MSG message {};
    // GetMessageW answers 0 for WM_QUIT and -1 for an error; testing for more than 0 ends the loop
    // on both.
    while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
        // Accelerators are tried before IsDialogMessageW, which would otherwise get the keystroke
        // first. m_window is tested in both places because messages may still be waiting after
        // WM_DESTROY has cleared it.
        if (m_window != nullptr && ::TranslateAcceleratorW(m_window, m_accelerators, &message) != 0)
            continue;
        // Tab, Enter, Space and the Exit button's E go to the controls as in a dialog.
        if (m_window != nullptr && ::IsDialogMessageW(m_window, &message) != 0)
            continue;
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}

void Win32MainWindow::guarded(const std::function<void()>& handler)
{
    // An exception must not leave a window procedure, since the caller is the system's code.
    // Changes are announced once the handler has made all of its own; when it throws, the
    // announcement is left out and the exception goes to the application object.
    try {
        handler();
        m_accessibility.announceChanges();
    } catch (...) {
        applicationObject().handleException(m_window, std::current_exception());
    }
}

LRESULT CALLBACK Win32MainWindow::mainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        auto* self = static_cast<Win32MainWindow*>(create->lpCreateParams);
        // Set here and not only from CreateWindowExW's result: handleMain passes m_window to
        // DefWindowProcW for messages sent while the window is still being made.
        self->m_window = window;
        ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    Win32MainWindow* self = windowOf(window);
    if (self == nullptr)
        return ::DefWindowProcW(window, message, wParam, lParam);
    return self->handleMain(message, wParam, lParam);
}

LRESULT Win32MainWindow::handleMain(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_ACTIVATE:
        // Runs on each activation, also on coming back from another program. Returning 0 keeps
        // DefWindowProcW from moving the focus from the Exit button to the main window itself.
        if (LOWORD(wParam) != WA_INACTIVE && m_events != nullptr) {
            ::SetFocus(m_exit);
            guarded([this] { m_events->FormActivate(); });
            return 0;
        }
        break;
    case WM_COMMAND:
        // The low word holds the id for menu entries, accelerators and the Exit button alike, so
        // one switch serves all three.
        command(LOWORD(wParam));
        return 0;
    case WM_HELP: {
        // F1 while a menu entry is highlighted opens the help at the entry's
        // context; anywhere else the accelerator has made F1 Help Topics.
        const auto* info = reinterpret_cast<const HELPINFO*>(lParam);
        if (info != nullptr && info->iContextType == HELPINFO_MENUITEM) {
            // Wine asks once more, for the open menu itself (no entry): the
            // entry highlighted in it has had its topic.
            if (info->iCtrlId <= 0 && openMenuHasHighlight(m_menu))
                return TRUE;
            int context = contextOfEntry(m_menu, static_cast<HMENU>(info->hItemHandle), info->iCtrlId,
                static_cast<DWORD>(info->dwContextId));
            // Neither the entry nor its menu had a context, so the general help topic is opened.
            if (context == 0)
                context = scene::helpTopicsContext;
            guarded([this, context] { openHelp(context); });
        }
        return TRUE;
    }
    case WM_TIMER:
        // KillTimer does not take back a WM_TIMER that is already queued; the flag drops such a
        // late tick after the timer was turned off.
        if (wParam == timerId && m_timerOn)
            guarded([this] { m_events->Timer1Timer(); });
        return 0;
    case WM_CLOSE:
        // The game hears of the closing while the window and its controls still exist. An
        // exception in its handler is dealt with inside guarded, so the window is closed all the
        // same.
        guarded([this] { m_events->FormClose(); });
        setTimerEnabled(false);
        ::DestroyWindow(m_window);
        return 0;
    case WM_DESTROY:
        // WM_DESTROY reaches the main window before its children are destroyed, so the
        // accessibility side is cut off while their handles are still valid. Clearing m_window
        // then tells the rest of the class that the window is gone.
        m_accessibility.disconnect();
        m_window = nullptr;
        ::PostQuitMessage(0);
        return 0;
    default:
        break;
    }
    return ::DefWindowProcW(m_window, message, wParam, lParam);
}

void Win32MainWindow::command(int id)
{
    switch (id) {
    case KELVARO_IDM_NEW:
        guarded([this] { m_events->NewClick(); });
        break;
    case KELVARO_IDM_SOUND:
        guarded([this] { m_events->SoundClick(); });
        break;
    case KELVARO_IDM_EXIT:
        guarded([this] { m_events->Exit1Click(); });
        break;
    case KELVARO_IDM_HELPTOPICS:
        guarded([this] { m_events->HelpTopicsClick(); });
        break;
    case KELVARO_IDM_ABOUT:
        guarded([this] { m_events->AboutClick(); });
        break;
    case KELVARO_ID_BTNEXIT:
        guarded([this] { m_events->btnExitClick(); });
        break;
    default:
        break;
    }
}

LRESULT CALLBACK Win32MainWindow::panelProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    Win32MainWindow* self = windowOf(window);
    if (self != nullptr && message == WM_PAINT) {
        self->paintPanel(window);
        return 0;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

void Win32MainWindow::paintPanel(HWND panel)
{
    // BeginPaint has the background erased with the class brush, so only the edge is left to draw.
    // It must be paired with EndPaint.
    PAINTSTRUCT paint {};
    HDC dc = ::BeginPaint(panel, &paint);
    RECT all {};
    ::GetClientRect(panel, &all);
    // Outer bevel raised, inner bevel lowered.
    ::DrawEdge(dc, &all, BDR_RAISEDOUTER | BDR_SUNKENINNER, BF_RECT);
    ::EndPaint(panel, &paint);
}

LRESULT CALLBACK Win32MainWindow::wordProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    Win32MainWindow* self = windowOf(window);
    if (self != nullptr && message == WM_PAINT) {
        self->paintWord();
        return 0;
    }
    // Screen readers ask a window for its accessible object with WM_GETOBJECT. The word, the
    // scene, the alert and the tiles each pass the request to m_accessibility, whose answer is the
    // message's result.
    if (self != nullptr && message == WM_GETOBJECT)
        return self->m_accessibility.wordObject(wParam, lParam);
    return ::DefWindowProcW(window, message, wParam, lParam);
}

void Win32MainWindow::paintWord()
{
    PAINTSTRUCT paint {};
    HDC dc = ::BeginPaint(m_wordLabel, &paint);
    RECT label {};
    ::GetClientRect(m_wordLabel, &label);
    ::FillRect(dc, &label, ::GetSysColorBrush(COLOR_BTNFACE));
    HGDIOBJ previous = ::SelectObject(dc, m_wordFont);
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, wordColour);
    // The length given to DrawTextW is that of the converted text: a character beyond U+FFFF takes
    // two UTF-16 units, so m_word's own length could be too short.
    const std::wstring word = utf32ToWide(m_word);
    ::DrawTextW(dc, word.c_str(), static_cast<int>(word.size()), &label,
        DT_CENTER | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
    ::SelectObject(dc, previous);
    ::EndPaint(m_wordLabel, &paint);
}

LRESULT CALLBACK Win32MainWindow::sceneProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    Win32MainWindow* self = windowOf(window);
    if (self != nullptr && message == WM_PAINT) {
        self->paintScene();
        return 0;
    }
    if (self != nullptr && message == WM_GETOBJECT)
        return self->m_accessibility.sceneObject(wParam, lParam);
    return ::DefWindowProcW(window, message, wParam, lParam);
}

LRESULT CALLBACK Win32MainWindow::alertProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    Win32MainWindow* self = windowOf(window);
    if (self != nullptr && message == WM_GETOBJECT)
        return self->m_accessibility.alertObject(wParam, lParam);
    return ::DefWindowProcW(window, message, wParam, lParam);
}

void Win32MainWindow::paintScene()
{
    PAINTSTRUCT paint {};
    HDC dc = ::BeginPaint(m_sceneImage, &paint);
    // Before the first sceneChanged there is no image, and the window shows its class background.
    // BeginPaint and EndPaint run even then, or the area would stay invalid and WM_PAINT would
    // come again and again.
    if (m_scene != nullptr && m_scene->width() > 0 && m_scene->height() > 0) {
        BITMAPINFO info {};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = m_scene->width();
        // Negative: the rows run from the top down, as in the work image.
        info.bmiHeader.biHeight = -m_scene->height();
        info.bmiHeader.biPlanes = 1;
        // At 32 bits a pixel each row is a multiple of four bytes, as a DIB requires, so the
        // image's rows need no padding.
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        ::SetDIBitsToDevice(dc, 0, 0, static_cast<DWORD>(m_scene->width()),
            static_cast<DWORD>(m_scene->height()), 0, 0, 0, static_cast<UINT>(m_scene->height()),
            m_scene->data(), &info, DIB_RGB_COLORS);
    }
    ::EndPaint(m_sceneImage, &paint);
}

LRESULT CALLBACK Win32MainWindow::tileProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    Win32MainWindow* self = windowOf(window);
    if (self == nullptr)
        return ::DefWindowProcW(window, message, wParam, lParam);
    // The control id is the tile's number, given to the window in create.
    const int n = static_cast<int>(::GetDlgCtrlID(window));
    return self->handleTile(n, message, wParam, lParam);
}

LRESULT Win32MainWindow::handleTile(int n, UINT message, WPARAM wParam, LPARAM lParam)
{
    Tile& t = tile(n);
    switch (message) {
    case WM_PAINT:
        paintTile(n);
        return 0;
    case WM_LBUTTONDOWN:
        // A panel takes no focus; it only reports the click.
        t.pressed = true;
        ::SetCapture(t.handle);
        return 0;
    case WM_LBUTTONUP: {
        // A click is a press and a release on the same tile. The mouse capture brings the release
        // here even when the pointer has left the tile, and a release without a press, such as one
        // dragged in from elsewhere, does not count.
        const bool wasPressed = t.pressed;
        t.pressed = false;
        ::ReleaseCapture();
        RECT r {};
        ::GetClientRect(t.handle, &r);
        // With the mouse captured the point may lie left of or above the tile, so the words are
        // read as signed: 0xFFFB is -5, not 65531.
        const POINT at { static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)) };
        if (wasPressed && ::PtInRect(&r, at) != 0)
            clickTile(n);
        return 0;
    }
    case WM_LBUTTONDBLCLK:
        // The second press of a double-click: the first one was the click.
        return 0;
    // Capture can also be lost without a release, for instance when another window takes it. The
    // press is then forgotten, and a later release clicks nothing.
    case WM_CAPTURECHANGED:
        t.pressed = false;
        return 0;
    case pressTileMessage:
        clickTile(n);
        return 0;
    case WM_GETOBJECT:
        return m_accessibility.tileObject(n, wParam, lParam);
    default:
        break;
    }
    return ::DefWindowProcW(t.handle, message, wParam, lParam);
}

void Win32MainWindow::paintTile(int n)
{
    const Tile& t = tile(n);
    PAINTSTRUCT paint {};
    HDC dc = ::BeginPaint(t.handle, &paint);
    RECT r {};
    ::GetClientRect(t.handle, &r);
    ::FillRect(dc, &r, ::GetSysColorBrush(COLOR_BTNFACE));
    ::DrawEdge(dc, &r, t.view.bevel == Bevel::Raised ? BDR_RAISEDINNER : BDR_SUNKENOUTER, BF_RECT);
    HGDIOBJ previous = ::SelectObject(dc, m_tileFont);
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, colourRef(t.view.color));
    // One UTF-16 unit, drawn with an explicit length of 1 and so without a terminator; tile
    // letters must lie within U+FFFF.
    const wchar_t letter = static_cast<wchar_t>(tileCaption(n));
    ::DrawTextW(dc, &letter, 1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    ::SelectObject(dc, previous);
    ::EndPaint(t.handle, &paint);
}

void Win32MainWindow::clickTile(int n)
{
    // The press of a reader was posted while the tile took clicks; by the
    // time it arrives a box may have opened, and then it is dropped as a
    // click would be.
    if (takesTileClick(n))
        guarded([this, n] { m_events->PanelClick(n); });
}

bool Win32MainWindow::takesTileClick(int n) const
{
    // A task-modal box disables the main window but not the tile's own window, so both the tile's
    // flag and the main window have to be asked.
    return tile(n).view.enabled && m_window != nullptr && ::IsWindowEnabled(m_window) != 0;
}

void Win32MainWindow::clickTileLater(int n)
{
    // Posted, not sent: the caller gets its answer before the click's handler runs, however long
    // that takes or whatever box it opens.
    if (::PostMessageW(tile(n).handle, pressTileMessage, 0, 0) == 0)
        throw Exception("Cannot pass the tile's press on");
}

char32_t Win32MainWindow::tileCaption(int n) const
{
    return scene::tileLetter(n);
}

bool Win32MainWindow::tileEnabled(int n) const
{
    return tile(n).view.enabled;
}

TileState Win32MainWindow::tileState(int n) const
{
    return tile(n).view.state;
}

TColor Win32MainWindow::tileCaptionColor(int n) const
{
    return tile(n).view.color;
}

void Win32MainWindow::setTile(int n, const TileView& view)
{
    Tile& t = tile(n);
    // An unchanged view costs no repaint and is not reported to m_accessibility, so the game may
    // set all tiles again freely.
    if (t.view == view)
        return;
    if (t.view.enabled != view.enabled)
        ::EnableWindow(t.handle, view.enabled ? TRUE : FALSE);
    // Compared before the old view is overwritten. A change of state or of enabled alone draws
    // nothing new, but is still reported below.
    const bool repaint = t.view.color != view.color || t.view.bevel != view.bevel;
    t.view = view;
    if (repaint)
        ::InvalidateRect(t.handle, nullptr, FALSE);
    m_accessibility.tileChanged();
}

const std::u32string& Win32MainWindow::wordText() const
{
    return m_word;
}

const std::string& Win32MainWindow::wordSpoken() const
{
    return m_wordSpoken;
}

void Win32MainWindow::setWordText(const WordPattern& pattern)
{
    // The label draws the pattern in one font, centred and clipped, so it
    // keeps only the middle it can show, and a reader is given only the first
    // places spelt out: a word of millions of letters costs a guess no more
    // than a short one.
    RECT label {};
    // The label's width in pixels serves as the number of places asked for: a label 300 pixels
    // wide asks for 300. Until the label exists the layout's width stands in.
    const int width = m_wordLabel != nullptr && ::GetClientRect(m_wordLabel, &label) != 0
        ? static_cast<int>(label.right - label.left)
        : WindowLayout::lblWord.width;
    std::u32string shown = pattern.centredPart(static_cast<std::size_t>(std::max(width, 0)));
    std::string spoken = spokenPattern(pattern);
    // Both texts are compared, because they cover different parts of a long pattern: a letter
    // found near its start can change the spoken text while the middle on show stays the same.
    if (shown == m_word && spoken == m_wordSpoken)
        return;
    m_word = std::move(shown);
    m_wordSpoken = std::move(spoken);
    ::InvalidateRect(m_wordLabel, nullptr, FALSE);
    m_accessibility.wordChanged();
}

void Win32MainWindow::setTimerEnabled(bool on)
{
    // Turning on a timer that already runs must not reach SetTimer, which would start its interval
    // afresh and delay the next tick.
    if (on == m_timerOn)
        return;
    // The flag is kept even without a window, where there is no system timer to start or stop.
    m_timerOn = on;
    if (m_window == nullptr)
        return;
    if (on)
        ::SetTimer(m_window, timerId, WindowLayout::timerIntervalMs, nullptr);
    else
        ::KillTimer(m_window, timerId);
}

void Win32MainWindow::setSoundChecked(bool checked)
{
    ::CheckMenuItem(m_menu, KELVARO_IDM_SOUND, MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
}

void Win32MainWindow::showInformation(const std::string& text)
{
    // No owner: the box is centred on the screen, and the timer keeps ticking
    // through its message loop.
    ::MessageBoxW(nullptr, boxTextForScreen(utf8ToWide(text)).c_str(), L"Information",
        MB_OK | MB_ICONINFORMATION | MB_TASKMODAL);
}

void Win32MainWindow::openHelp(int context)
{
    applicationObject().showHelp(context);
}

void Win32MainWindow::sceneChanged(const Bitmap32& scene, RowSpan rows)
{
    // Only the changed rows are painted again.
    const bool sameScene = m_scene == &scene;
    // Only the address is kept, and paintScene reads the pixels at a later WM_PAINT, so the bitmap
    // has to outlive its use here. A different bitmap from the last repaints the whole scene.
    m_scene = &scene;
    const RECT changed { 0, rows.begin, scene.width(), rows.end };
    ::InvalidateRect(m_sceneImage, sameScene ? &changed : nullptr, FALSE);
}

void Win32MainWindow::sceneDescribed(const std::string& text)
{
    m_accessibility.sceneDescribed(text);
}

void Win32MainWindow::announce(const std::string& text)
{
    m_accessibility.sentenceSpoken(text);
}

void Win32MainWindow::closeWindow()
{
    // Posted, so that a handler which asks for the closing finishes before WM_CLOSE destroys the
    // window. After the window has gone the call does nothing.
    if (m_window != nullptr)
        ::PostMessageW(m_window, WM_CLOSE, 0, 0);
}

} // namespace kelvaro
