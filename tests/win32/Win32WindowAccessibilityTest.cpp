// The main window as a screen reader finds it in the program's own thread:
// its parts found by role and name through WM_GETOBJECT, their texts
// following what the game sets, a press taking the path of a click, each
// change announced once after the event, and objects that outlive the window.
#include <gtest/gtest.h>

#include "game/SceneConstants.h"
#include "platform/win32/MenuIds.h"
#include "platform/win32/Win32MainWindow.h"
#include "tests/support/IdleWindowEvents.h"
#include "tests/win32/ChildVariant.h"
#include "tests/win32/ComApartment.h"

#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>
#include <wrl/client.h>

namespace kelvaro {
namespace {

using testing_support::childVariant;

using Microsoft::WRL::ComPtr;

// Only the presses the tests watch are recorded; every other event is idle.
class RecordingEvents final : public testing_support::IdleWindowEvents {
public:
    void NewClick() override
    {
        if (onNew)
            onNew();
    }
    void PanelClick(int n) override
    {
        clicks.push_back(n);
        if (onClick)
            onClick(n);
    }

    std::vector<int> clicks;
    std::function<void(int)> onClick;
    std::function<void()> onNew;
};

std::wstring taken(HRESULT result, BSTR text)
{
    std::wstring out = SUCCEEDED(result) && text != nullptr ? std::wstring(text, ::SysStringLen(text)) : L"";
    ::SysFreeString(text);
    return out;
}

struct Part {
    HWND window = nullptr;
    ComPtr<IAccessible> object;

    std::wstring name() const
    {
        BSTR text = nullptr;
        const HRESULT result = object->get_accName(childVariant(), &text);
        return taken(result, text);
    }
    std::wstring description() const
    {
        BSTR text = nullptr;
        const HRESULT result = object->get_accDescription(childVariant(), &text);
        return taken(result, text);
    }
    std::wstring action() const
    {
        BSTR text = nullptr;
        const HRESULT result = object->get_accDefaultAction(childVariant(), &text);
        return taken(result, text);
    }
    long role() const
    {
        VARIANT answer;
        ::VariantInit(&answer);
        object->get_accRole(childVariant(), &answer);
        return answer.vt == VT_I4 ? answer.lVal : 0;
    }
    long state() const
    {
        VARIANT answer;
        ::VariantInit(&answer);
        object->get_accState(childVariant(), &answer);
        return answer.vt == VT_I4 ? answer.lVal : 0;
    }
};

BOOL CALLBACK addWindow(HWND window, LPARAM list)
{
    reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
    return TRUE;
}

// Every window of the thread that is not a child, and every descendant of those.
std::vector<HWND> windowsOfThisThread()
{
    std::vector<HWND> tops;
    ::EnumThreadWindows(::GetCurrentThreadId(), addWindow, reinterpret_cast<LPARAM>(&tops));
    std::vector<HWND> all = tops;
    for (HWND top : tops)
        ::EnumChildWindows(top, addWindow, reinterpret_cast<LPARAM>(&all));
    return all;
}

// Runs what the message loop has waiting: posted presses among it.
void runMessages()
{
    MSG message;
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE) != 0) {
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
}

std::vector<std::pair<DWORD, HWND>>* announcements = nullptr;

void CALLBACK hear(HWINEVENTHOOK, DWORD event, HWND window, LONG objectId, LONG, DWORD, DWORD)
{
    if (announcements != nullptr && objectId == OBJID_CLIENT)
        announcements->emplace_back(event, window);
}

// Out-of-context events come through the message loop as well, when the
// system has passed them on: the loop runs until that many are in, and a
// while longer for any that should not come.
void awaitEvents(const std::vector<std::pair<DWORD, HWND>>& heard, std::size_t count)
{
    const DWORD started = ::GetTickCount();
    while (heard.size() < count && ::GetTickCount() - started < 5000) {
        runMessages();
        ::Sleep(10);
    }
    const DWORD arrived = ::GetTickCount();
    while (::GetTickCount() - arrived < 300) {
        runMessages();
        ::Sleep(10);
    }
}

class WindowAccessibility : public testing::Test {
protected:
    WindowAccessibility() { m_window.create(m_events); }

    // The first part of the window with this role (and name), as a reader
    // finds it: through the object each window answers with.
    Part find(long role, const std::wstring& name = L"")
    {
        for (HWND window : windowsOfThisThread()) {
            Part part { window, nullptr };
            if (FAILED(::AccessibleObjectFromWindow(window, OBJID_CLIENT, IID_IAccessible,
                    reinterpret_cast<void**>(part.object.GetAddressOf()))))
                continue;
            if (part.role() == role && (name.empty() || part.name() == name))
                return part;
        }
        throw std::runtime_error("no part of role " + std::to_string(role));
    }

    Part tile(wchar_t letter) { return find(ROLE_SYSTEM_PUSHBUTTON, std::wstring(1, letter)); }

    static int tileOf(wchar_t letter) { return scene::tileOfLetter(static_cast<char32_t>(letter)); }

    // A game started as New Game starts one, in the handler of the menu
    // command: its pattern makes the tiles playable.
    void startGame(const std::u32string& pattern)
    {
        m_events.onNew = [this, pattern] {
            for (int n = scene::firstTile; n <= scene::lastTile; ++n)
                m_window.setTile(n, TileView { true, Colors::black, Bevel::Raised, TileState::NotTried });
            m_window.setWordText(pattern);
        };
        ::SendMessageW(mainWindow(), WM_COMMAND, KELVARO_IDM_NEW, 0);
        m_events.onNew = nullptr;
    }

    HWND mainWindow() { return ::GetAncestor(tile(L'A').window, GA_ROOT); }

    testing_support::ComApartment m_apartment;
    RecordingEvents m_events;
    Win32MainWindow m_window { ::GetModuleHandleW(nullptr) };
};

TEST_F(WindowAccessibility, EveryTileIsAPushButtonNamedByItsLetter)
{
    for (wchar_t letter = L'A'; letter <= L'Z'; ++letter) {
        const Part part = tile(letter);
        ASSERT_TRUE(part.object) << static_cast<char>(letter);
        EXPECT_EQ(part.action(), L"Press");
        wchar_t text[4] = {};
        ::GetWindowTextW(part.window, text, 4);
        EXPECT_EQ(std::wstring(text), std::wstring(1, letter));
    }
}

TEST_F(WindowAccessibility, WordAndSceneAreTextAndGraphic)
{
    // The label reads its design-time caption until a game shows a pattern.
    EXPECT_EQ(find(ROLE_SYSTEM_STATICTEXT).name(), L"Kelvaro");
    startGame(U"_ a _ ");
    const Part word = find(ROLE_SYSTEM_STATICTEXT);
    EXPECT_EQ(word.name(), L"Magic Word, 3 letters: blank, a, blank");
    EXPECT_EQ(word.state() & STATE_SYSTEM_READONLY, STATE_SYSTEM_READONLY);

    const Part scene = find(ROLE_SYSTEM_GRAPHIC);
    EXPECT_EQ(scene.name(), L"Dragon, cage and wizard");
    EXPECT_EQ(scene.description(), L"");
    m_window.sceneDescribed("3 of 10 wrong letters");
    EXPECT_EQ(scene.description(), L"3 of 10 wrong letters");
}

TEST_F(WindowAccessibility, AHugeWordsLabelKeepsWhatItShowsAndReadersHearItsLength)
{
    // 4 Mi places, one uncovered in the middle of the word.
    std::u32string places(std::size_t { 4 } << 20, U'_');
    places[places.size() / 2] = U'q';
    m_window.setWordText(WordPattern::ofPlaces(places));
    // No character is narrower than a pixel: the label keeps the middle of the
    // pattern, no more characters than it has pixels across.
    RECT label {};
    ASSERT_NE(::GetClientRect(find(ROLE_SYSTEM_STATICTEXT).window, &label), 0);
    const std::u32string& shown = m_window.wordText();
    EXPECT_EQ(shown.size(), static_cast<std::size_t>(label.right - label.left));
    EXPECT_NE(shown.find(U'q'), std::u32string::npos);
    const std::wstring name = find(ROLE_SYSTEM_STATICTEXT).name();
    EXPECT_TRUE(name.starts_with(L"Magic Word, 4194304 letters: blank, blank")) << name.substr(0, 60);
    EXPECT_TRUE(name.ends_with(L"and 4194204 more letters")) << name.substr(0, 60);
}

TEST_F(WindowAccessibility, TilesAreDescribedByTheirState)
{
    // Before the first game no tile can be guessed, whatever it shows.
    EXPECT_EQ(tile(L'A').description(), L"unavailable");
    startGame(U"_ a _ ");
    m_window.setTile(tileOf(L'A'), TileView { true, Colors::green, Bevel::Lowered, TileState::InWord });
    m_window.setTile(tileOf(L'Q'), TileView { true, Colors::red, Bevel::Lowered, TileState::NotInWord });
    // Red, as a right tile pressed again is: the state, not the colour, is told.
    m_window.setTile(tileOf(L'B'), TileView { true, Colors::red, Bevel::Lowered, TileState::InWord });
    m_window.setTile(tileOf(L'D'), TileView {});
    EXPECT_EQ(tile(L'A').description(), L"in the word");
    EXPECT_EQ(tile(L'B').description(), L"in the word");
    EXPECT_EQ(tile(L'Q').description(), L"not in the word");
    EXPECT_EQ(tile(L'C').description(), L"not tried");
    const Part disabled = tile(L'D');
    EXPECT_EQ(disabled.description(), L"unavailable");
    EXPECT_EQ(disabled.state() & STATE_SYSTEM_UNAVAILABLE, STATE_SYSTEM_UNAVAILABLE);
    EXPECT_EQ(tile(L'C').state() & STATE_SYSTEM_UNAVAILABLE, 0);
    EXPECT_EQ(disabled.action(), L"");
    EXPECT_EQ(disabled.object->accDoDefaultAction(childVariant()), DISP_E_MEMBERNOTFOUND);
    runMessages();
    EXPECT_TRUE(m_events.clicks.empty());
}

TEST_F(WindowAccessibility, APressIsTheTilesClickOnceTheLoopRuns)
{
    startGame(U"_ a _ ");
    const Part q = tile(L'Q');
    EXPECT_EQ(q.object->accDoDefaultAction(childVariant()), S_OK);
    // The question is answered before the game hears of it.
    EXPECT_TRUE(m_events.clicks.empty());
    runMessages();
    EXPECT_EQ(m_events.clicks, std::vector<int> { tileOf(L'Q') });
}

TEST_F(WindowAccessibility, ATileHeldByABoxTakesNoPress)
{
    startGame(U"_ a _ ");
    const Part q = tile(L'Q');
    // Pressed just before a modal box disabled the window: dropped, as a click is.
    EXPECT_EQ(q.object->accDoDefaultAction(childVariant()), S_OK);
    ::EnableWindow(mainWindow(), FALSE);
    runMessages();
    EXPECT_TRUE(m_events.clicks.empty());
    EXPECT_EQ(q.action(), L"");
    EXPECT_EQ(q.object->accDoDefaultAction(childVariant()), DISP_E_MEMBERNOTFOUND);
    ::EnableWindow(mainWindow(), TRUE);
    EXPECT_EQ(q.action(), L"Press");
}

TEST_F(WindowAccessibility, EachChangeIsAnnouncedOnceWhenTheEventIsDone)
{
    startGame(U"_ a _ ");
    const Part a = tile(L'A');
    const Part word = find(ROLE_SYSTEM_STATICTEXT);
    // Two views and two patterns within one event: only the last is announced.
    m_events.onClick = [this](int n) {
        m_window.setTile(n, TileView { true, Colors::red, Bevel::Lowered, TileState::NotInWord });
        m_window.setTile(n, TileView { true, Colors::green, Bevel::Lowered, TileState::InWord });
        m_window.setWordText(U"_ a _ ");
        m_window.setWordText(U"a a _ ");
    };
    std::vector<std::pair<DWORD, HWND>> heard;
    announcements = &heard;
    const HWINEVENTHOOK hook = ::SetWinEventHook(EVENT_OBJECT_STATECHANGE, EVENT_OBJECT_DESCRIPTIONCHANGE,
        nullptr, hear, ::GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
    ASSERT_NE(hook, nullptr);
    ASSERT_EQ(a.object->accDoDefaultAction(childVariant()), S_OK);
    awaitEvents(heard, 2);
    ::UnhookWinEvent(hook);
    announcements = nullptr;

    std::map<std::pair<DWORD, HWND>, int> counts;
    for (const auto& event : heard)
        ++counts[event];
    EXPECT_EQ((counts[{ EVENT_OBJECT_DESCRIPTIONCHANGE, a.window }]), 1);
    EXPECT_EQ((counts[{ EVENT_OBJECT_NAMECHANGE, word.window }]), 1);
    EXPECT_EQ(heard.size(), 2U);
    EXPECT_EQ(a.description(), L"in the word");
    EXPECT_EQ(word.name(), L"Magic Word, 3 letters: a, a, blank");
}

TEST_F(WindowAccessibility, TheSentencesOfAnEventAreOneAlertWhenItIsDone)
{
    startGame(U"_ a _ ");
    const Part alert = find(ROLE_SYSTEM_ALERT);
    EXPECT_EQ(alert.name(), L"");
    m_events.onClick = [this](int n) {
        m_window.setTile(n, TileView { true, Colors::green, Bevel::Lowered, TileState::InWord });
        m_window.announce("A is in the word.");
        // Until the event is done the alert says what it said before.
        EXPECT_EQ(find(ROLE_SYSTEM_ALERT).name(), L"");
        m_window.announce("The dragon has turned into a rat.");
        m_window.announce("");
    };
    std::vector<std::pair<DWORD, HWND>> heard;
    announcements = &heard;
    const HWINEVENTHOOK hook = ::SetWinEventHook(EVENT_SYSTEM_ALERT, EVENT_OBJECT_DESCRIPTIONCHANGE, nullptr,
        hear, ::GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
    ASSERT_NE(hook, nullptr);
    ASSERT_EQ(tile(L'A').object->accDoDefaultAction(childVariant()), S_OK);
    awaitEvents(heard, 2);
    ::UnhookWinEvent(hook);
    announcements = nullptr;

    std::vector<std::pair<DWORD, HWND>> expected { { EVENT_OBJECT_DESCRIPTIONCHANGE, tile(L'A').window },
        { EVENT_SYSTEM_ALERT, alert.window } };
    // Only these two ranges' events count: the hook hears every event between them.
    std::erase_if(heard, [](const auto& event) {
        return event.first != EVENT_SYSTEM_ALERT && event.first != EVENT_OBJECT_DESCRIPTIONCHANGE;
    });
    EXPECT_EQ(heard, expected);
    EXPECT_EQ(alert.name(), L"A is in the word. The dragon has turned into a rat.");
    EXPECT_EQ(alert.state() & STATE_SYSTEM_READONLY, STATE_SYSTEM_READONLY);
}

TEST_F(WindowAccessibility, ObjectsOutliveTheirWindowAndSaySo)
{
    Part q = tile(L'Q');
    Part scene = find(ROLE_SYSTEM_GRAPHIC);
    m_window.closeWindow();
    runMessages();
    ASSERT_EQ(::IsWindow(q.window), FALSE);
    BSTR text = nullptr;
    EXPECT_EQ(q.object->get_accName(childVariant(), &text), CO_E_OBJNOTCONNECTED);
    EXPECT_EQ(text, nullptr);
    EXPECT_EQ(q.object->accDoDefaultAction(childVariant()), CO_E_OBJNOTCONNECTED);
    EXPECT_EQ(scene.object->get_accDescription(childVariant(), &text), CO_E_OBJNOTCONNECTED);
    // The window let its reference go: the reader's is the last one.
    EXPECT_EQ(q.object->AddRef(), 2U);
    EXPECT_EQ(q.object->Release(), 1U);
    EXPECT_TRUE(m_events.clicks.empty());
}

} // namespace
} // namespace kelvaro
