// A screen reader's view of kelvaro.exe, for the end-to-end tests: it reads
// the program's windows only through the system's accessibility interface
// (AccessibleObjectFromWindow, AccessibleObjectFromEvent and the IAccessible
// they give) and acts on them only with default actions, as a reader does.
//
// It reads one command a line on its input and answers each with one line of
// JSON on its output:
//   window              the main window's parts, one record each
//   press NAME          does the default action of the main window's part named NAME
//   box CAPTION         the top-level window captioned CAPTION (not the main
//                       window) and its parts, or {"found": false}
//   boxpress CAPTION NAME
//                       does the default action of that window's part named NAME
//   heard               the name, description and state changes and the
//                       alerts announced since the last "heard", each read
//                       as it arrived, with whether its window had the focus
//   clipboard           the text on the system's clipboard, as a program
//                       that pastes reads it: {"text": ...} or {"text": null}
//   quit
// A record holds the window's class and what its client object answers:
// name, role, state, description and default action ("hr" when the object
// could not be had). Roles and states are the system's numbers.

#include <oleacc.h>
#include <windows.h>

#include <cstdio>
#include <fcntl.h>
#include <future>
#include <io.h>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string utf8(const std::wstring& text)
{
    if (text.empty())
        return {};
    const int size = ::WideCharToMultiByte(
        CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(
        CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size, nullptr, nullptr);
    return out;
}

std::wstring wide(const std::string& text)
{
    if (text.empty())
        return {};
    const int size
        = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(size), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size);
    return out;
}

std::string quoted(const std::string& text)
{
    std::string out = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", byte);
            out += escape;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string hex(HRESULT result)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08lx", static_cast<unsigned long>(result));
    return text;
}

// Takes a BSTR over, freeing it.
std::wstring taken(BSTR text)
{
    std::wstring out = text != nullptr ? std::wstring(text, ::SysStringLen(text)) : std::wstring();
    ::SysFreeString(text);
    return out;
}

VARIANT self()
{
    VARIANT child;
    ::VariantInit(&child);
    child.vt = VT_I4;
    child.lVal = CHILDID_SELF;
    return child;
}

struct Facts {
    std::wstring name;
    std::wstring description;
    std::wstring action;
    long role = 0;
    long state = 0;
};

Facts factsOf(IAccessible& object, VARIANT child)
{
    Facts facts;
    BSTR text = nullptr;
    if (SUCCEEDED(object.get_accName(child, &text)))
        facts.name = taken(text);
    text = nullptr;
    if (SUCCEEDED(object.get_accDescription(child, &text)))
        facts.description = taken(text);
    text = nullptr;
    if (SUCCEEDED(object.get_accDefaultAction(child, &text)))
        facts.action = taken(text);
    VARIANT value;
    ::VariantInit(&value);
    if (SUCCEEDED(object.get_accRole(child, &value)) && value.vt == VT_I4)
        facts.role = value.lVal;
    ::VariantClear(&value);
    if (SUCCEEDED(object.get_accState(child, &value)) && value.vt == VT_I4)
        facts.state = value.lVal;
    ::VariantClear(&value);
    return facts;
}

std::string fields(const Facts& facts)
{
    return "\"name\": " + quoted(utf8(facts.name)) + ", \"role\": " + std::to_string(facts.role)
        + ", \"state\": " + std::to_string(facts.state) + ", \"description\": "
        + quoted(utf8(facts.description)) + ", \"action\": " + quoted(utf8(facts.action));
}

std::wstring classOf(HWND window)
{
    wchar_t name[256] = {};
    ::GetClassNameW(window, name, 256);
    return name;
}

IAccessible* clientObject(HWND window, HRESULT& result)
{
    IAccessible* object = nullptr;
    result = ::AccessibleObjectFromWindow(
        window, OBJID_CLIENT, IID_IAccessible, reinterpret_cast<void**>(&object));
    return SUCCEEDED(result) ? object : nullptr;
}

std::string record(HWND window)
{
    std::string out = "{\"class\": " + quoted(utf8(classOf(window)));
    HRESULT result = S_OK;
    IAccessible* object = clientObject(window, result);
    if (object == nullptr)
        return out + ", \"hr\": " + quoted(hex(result)) + "}";
    out += ", " + fields(factsOf(*object, self())) + "}";
    object->Release();
    return out;
}

BOOL CALLBACK addChild(HWND child, LPARAM list)
{
    reinterpret_cast<std::vector<HWND>*>(list)->push_back(child);
    return TRUE;
}

std::vector<HWND> childrenOf(HWND parent)
{
    std::vector<HWND> found;
    ::EnumChildWindows(parent, addChild, reinterpret_cast<LPARAM>(&found));
    return found;
}

std::wstring textOf(HWND window)
{
    wchar_t text[256] = {};
    ::GetWindowTextW(window, text, 256);
    return text;
}

// The visible top-level window with this caption: the main window is the one
// with a menu bar, every box has none.
struct Search {
    std::wstring caption;
    bool withMenu = false;
    HWND found = nullptr;
};

BOOL CALLBACK matchTopLevel(HWND window, LPARAM data)
{
    auto& search = *reinterpret_cast<Search*>(data);
    if (::IsWindowVisible(window) != 0 && textOf(window) == search.caption
        && (::GetMenu(window) != nullptr) == search.withMenu) {
        search.found = window;
        return FALSE;
    }
    return TRUE;
}

HWND topLevel(const std::wstring& caption, bool withMenu)
{
    Search search { caption, withMenu };
    ::EnumWindows(matchTopLevel, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::string partsOf(HWND window)
{
    std::string out = "[";
    for (HWND child : childrenOf(window))
        out += (out.size() > 1 ? ", " : "") + record(child);
    return out + "]";
}

// Does the default action of the part of the window whose accessible name is `name`.
std::string press(HWND window, const std::wstring& name)
{
    if (window == nullptr)
        return "{\"found\": false}";
    for (HWND child : childrenOf(window)) {
        HRESULT result = S_OK;
        IAccessible* object = clientObject(child, result);
        if (object == nullptr)
            continue;
        if (factsOf(*object, self()).name == name) {
            result = object->accDoDefaultAction(self());
            object->Release();
            return "{\"found\": true, \"hr\": " + quoted(hex(result)) + "}";
        }
        object->Release();
    }
    return "{\"found\": false}";
}

// What was heard, in the order the events came. The listener reads each
// object as its event arrives, as a reader does; reading waits for the
// program's answer, and meanwhile the next event is delivered and read, so
// each event takes its place before it is read, and an empty place is one
// still being read.
std::mutex heardLock;
std::vector<std::string> heard;
// The places passed on by "heard" so far.
std::size_t told = 0;

void CALLBACK hear(HWINEVENTHOOK, DWORD event, HWND window, LONG objectId, LONG childId, DWORD, DWORD)
{
    const char* kind = event == EVENT_OBJECT_NAMECHANGE ? "name"
        : event == EVENT_OBJECT_DESCRIPTIONCHANGE       ? "description"
        : event == EVENT_OBJECT_STATECHANGE             ? "state"
        : event == EVENT_SYSTEM_ALERT                   ? "alert"
                                                        : nullptr;
    if (objectId != OBJID_CLIENT || kind == nullptr)
        return;
    std::size_t place = 0;
    {
        const std::lock_guard<std::mutex> lock(heardLock);
        place = heard.size();
        heard.emplace_back();
    }
    // Whether the object's window had the focus of its thread: a reader that
    // follows the focus drops the other changes and keeps only alerts.
    GUITHREADINFO focus {};
    focus.cbSize = sizeof focus;
    const bool focused = ::GetGUIThreadInfo(::GetWindowThreadProcessId(window, nullptr), &focus) != 0
        && focus.hwndFocus == window;
    std::string entry = std::string("{\"event\": \"") + kind + "\", \"focused\": "
        + (focused ? "true" : "false") + ", \"class\": " + quoted(utf8(classOf(window)));
    IAccessible* object = nullptr;
    VARIANT child;
    ::VariantInit(&child);
    const HRESULT result = ::AccessibleObjectFromEvent(window, objectId, childId, &object, &child);
    if (FAILED(result) || object == nullptr) {
        entry += ", \"hr\": " + quoted(hex(result)) + "}";
    } else {
        entry += ", " + fields(factsOf(*object, child)) + "}";
        object->Release();
        ::VariantClear(&child);
    }
    const std::lock_guard<std::mutex> lock(heardLock);
    heard.at(place) = std::move(entry);
}

// The listener's thread: the hook and the message loop that delivers its
// events, until it is told to quit.
void listen(std::promise<bool>& started)
{
    ::CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    const HWINEVENTHOOK hook = ::SetWinEventHook(EVENT_OBJECT_STATECHANGE, EVENT_OBJECT_DESCRIPTIONCHANGE,
        nullptr, hear, 0, 0, WINEVENT_OUTOFCONTEXT | WINEVENT_SKIPOWNPROCESS);
    const HWINEVENTHOOK alerts = ::SetWinEventHook(EVENT_SYSTEM_ALERT, EVENT_SYSTEM_ALERT, nullptr, hear, 0,
        0, WINEVENT_OUTOFCONTEXT | WINEVENT_SKIPOWNPROCESS);
    MSG message;
    // The thread's queue exists from here on, so that the quit can be posted to it.
    ::PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);
    started.set_value(hook != nullptr && alerts != nullptr);
    while (hook != nullptr && alerts != nullptr && ::GetMessageW(&message, nullptr, 0, 0) > 0)
        ::DispatchMessageW(&message);
    if (hook != nullptr)
        ::UnhookWinEvent(hook);
    if (alerts != nullptr)
        ::UnhookWinEvent(alerts);
    ::CoUninitialize();
}

// The events read since the last time, up to the first one still being read.
std::string hearing()
{
    const std::lock_guard<std::mutex> lock(heardLock);
    std::string out = "[";
    for (; told < heard.size() && !heard.at(told).empty(); ++told)
        out += (out.size() > 1 ? ", " : "") + heard.at(told);
    return out + "]";
}

std::string clipboardText()
{
    if (::OpenClipboard(nullptr) == 0)
        return "{\"text\": null}";
    std::string out = "{\"text\": null}";
    if (HANDLE data = ::GetClipboardData(CF_UNICODETEXT); data != nullptr) {
        if (const auto* text = static_cast<const wchar_t*>(::GlobalLock(data)); text != nullptr) {
            out = "{\"text\": " + quoted(utf8(text)) + "}";
            ::GlobalUnlock(data);
        }
    }
    ::CloseClipboard();
    return out;
}

std::string answer(const std::string& line)
{
    const std::size_t space = line.find(' ');
    const std::string command = line.substr(0, space);
    const std::string argument = space == std::string::npos ? std::string() : line.substr(space + 1);
    HWND main = topLevel(L"Kelvaro", true);
    if (command == "window")
        return main != nullptr ? partsOf(main) : "[]";
    if (command == "press")
        return press(main, wide(argument));
    if (command == "box") {
        HWND box = topLevel(wide(argument), false);
        if (box == nullptr)
            return "{\"found\": false}";
        return "{\"found\": true, \"self\": " + record(box) + ", \"parts\": " + partsOf(box) + "}";
    }
    if (command == "boxpress") {
        // The caption is one word; the part's name is the rest of the line.
        const std::size_t split = argument.find(' ');
        const std::string caption = argument.substr(0, split);
        const std::string name = split == std::string::npos ? std::string() : argument.substr(split + 1);
        return press(topLevel(wide(caption), false), wide(name));
    }
    if (command == "heard")
        return hearing();
    if (command == "clipboard")
        return clipboardText();
    return "{\"error\": " + quoted("unknown command " + command) + "}";
}

} // namespace

int main()
{
    // No apartment that would pump messages during a question.
    ::CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    _setmode(_fileno(stdout), _O_BINARY);
    std::promise<bool> started;
    DWORD listenerId = 0;
    std::thread listener([&] {
        listenerId = ::GetCurrentThreadId();
        listen(started);
    });
    if (!started.get_future().get()) {
        listener.join();
        std::fputs("{\"error\": \"no event hook\"}\n", stdout);
        return 1;
    }
    char buffer[1024];
    while (std::fgets(buffer, sizeof buffer, stdin) != nullptr) {
        std::string line(buffer);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.pop_back();
        if (line == "quit")
            break;
        const std::string out = answer(line) + "\n";
        std::fwrite(out.data(), 1, out.size(), stdout);
        std::fflush(stdout);
    }
    ::PostThreadMessageW(listenerId, WM_QUIT, 0, 0);
    listener.join();
    ::CoUninitialize();
    return 0;
}
