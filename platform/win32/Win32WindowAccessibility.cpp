/*
 * Turns the main window's state into accessible objects and change events. WM_GETOBJECT questions
 * go through answer(), which makes a part's object on the first one, from callbacks that read the
 * window live. The change methods record what happened and set m_changed; announceChanges() then
 * takes a fresh snapshot with said(), compares it with m_said and sends an event for each
 * difference. attach() must come first, since it supplies the windows and the first snapshot, and
 * disconnect() ends both paths for good.
 */
#include "platform/win32/Win32WindowAccessibility.h"

#include "game/SpokenText.h"
#include "platform/win32/Win32MainWindow.h"
#include "platform/win32/system/WideText.h"

namespace kelvaro {

namespace {

constexpr const wchar_t* pressAction = L"Press";

// Tile numbers start at scene::firstTile, which gives index 0; a smaller number wraps to a huge
// index that the callers' at() rejects.
std::size_t indexOf(int n)
{
    return static_cast<std::size_t>(n - scene::firstTile);
}

// The event names OBJID_CLIENT, the one object id that answer() serves, so a reader that follows
// it up reaches the part's object.
void announce(DWORD event, HWND window)
{
    if (window != nullptr)
        ::NotifyWinEvent(event, window, OBJID_CLIENT, CHILDID_SELF);
}

} // namespace

Win32WindowAccessibility::Win32WindowAccessibility(Win32MainWindow& window)
    : m_window(window)
{
}

Win32WindowAccessibility::~Win32WindowAccessibility()
{
    // Readers may hold the objects longer than this one lives, and their callbacks capture this.
    disconnect();
}

void Win32WindowAccessibility::attach(const TileWindows& tiles, HWND word, HWND scene, HWND alert)
{
    m_alert.window = alert;
    for (std::size_t i = 0; i < tiles.size(); ++i)
        m_tiles.at(i).window = tiles.at(i);
    m_word.window = word;
    m_scene.window = scene;
    // Without this baseline the first announceChanges() would compare with empty texts and
    // announce a state that nobody changed.
    m_said = said();
    m_changed = false;
}

LRESULT Win32WindowAccessibility::answer(
    Part& part, WPARAM wParam, LPARAM lParam, const std::function<Win32AccessibleObject::Facts()>& facts)
{
    // The object id travels as a 32-bit signed number in the low half.
    if (static_cast<LONG>(static_cast<DWORD>(lParam)) != OBJID_CLIENT || !m_connected)
        return 0;
    // facts is a function so that the callbacks are built only for a part without an object; later
    // questions reuse the one kept here.
    if (!part.object) {
        const HRESULT made = Win32AccessibleObject::create(part.window, facts(), part.object);
        if (FAILED(made))
            return made;
    }
    return part.object->answer(wParam);
}

LRESULT Win32WindowAccessibility::tileObject(int n, WPARAM wParam, LPARAM lParam)
{
    return answer(m_tiles.at(indexOf(n)), wParam, lParam, [this, n] { return tileFacts(n); });
}

LRESULT Win32WindowAccessibility::wordObject(WPARAM wParam, LPARAM lParam)
{
    return answer(m_word, wParam, lParam, [this] { return wordFacts(); });
}

LRESULT Win32WindowAccessibility::sceneObject(WPARAM wParam, LPARAM lParam)
{
    return answer(m_scene, wParam, lParam, [this] { return sceneFacts(); });
}

LRESULT Win32WindowAccessibility::alertObject(WPARAM wParam, LPARAM lParam)
{
    return answer(m_alert, wParam, lParam, [this] { return alertFacts(); });
}

Win32AccessibleObject::Facts Win32WindowAccessibility::tileFacts(int n)
{
    Win32AccessibleObject::Facts facts;
    facts.role = ROLE_SYSTEM_PUSHBUTTON;
    facts.name = [this, n] { return utf32ToWide(std::u32string(1, m_window.tileCaption(n))); };
    facts.description = [this, n] { return tileDescription(n); };
    // A tile takes a press only where it would take a click: enabled, and
    // not behind a modal box.
    facts.defaultAction = [this, n] { return std::wstring(m_window.takesTileClick(n) ? pressAction : L""); };
    facts.doDefaultAction = [this, n] { m_window.clickTileLater(n); };
    return facts;
}

Win32AccessibleObject::Facts Win32WindowAccessibility::wordFacts()
{
    Win32AccessibleObject::Facts facts;
    facts.role = ROLE_SYSTEM_STATICTEXT;
    facts.extraStates = STATE_SYSTEM_READONLY;
    facts.name = [this] { return wordName(); };
    return facts;
}

Win32AccessibleObject::Facts Win32WindowAccessibility::sceneFacts()
{
    Win32AccessibleObject::Facts facts;
    facts.role = ROLE_SYSTEM_GRAPHIC;
    facts.extraStates = STATE_SYSTEM_READONLY;
    facts.name = [] { return utf8ToWide(sceneName); };
    facts.description = [this] { return utf8ToWide(m_sceneDescription); };
    return facts;
}

Win32AccessibleObject::Facts Win32WindowAccessibility::alertFacts()
{
    Win32AccessibleObject::Facts facts;
    facts.role = ROLE_SYSTEM_ALERT;
    facts.extraStates = STATE_SYSTEM_READONLY;
    facts.name = [this] { return utf8ToWide(m_sentence); };
    return facts;
}

std::wstring Win32WindowAccessibility::tileDescription(int n) const
{
    return utf8ToWide(tileStateText(m_window.tileState(n)));
}

std::wstring Win32WindowAccessibility::wordName() const
{
    if (!m_patternShown)
        return utf32ToWide(m_window.wordText());
    return utf8ToWide(m_window.wordSpoken());
}

// Uses the same tileDescription() and wordName() as the objects' callbacks, so a difference found
// between two snapshots is one a reader hears when it asks again.
Win32WindowAccessibility::Said Win32WindowAccessibility::said() const
{
    Said now;
    for (int n = scene::firstTile; n <= scene::lastTile; ++n) {
        now.tileDescriptions.at(indexOf(n)) = tileDescription(n);
        now.tilesEnabled.at(indexOf(n)) = m_window.tileEnabled(n);
    }
    now.word = wordName();
    now.scene = utf8ToWide(m_sceneDescription);
    return now;
}

// Nothing is compared here, so a tile disabled and enabled again before announceChanges() runs
// causes no state event.
void Win32WindowAccessibility::tileChanged()
{
    m_changed = true;
}

void Win32WindowAccessibility::wordChanged()
{
    // Never goes back to false: from the first new text on, wordName() gives wordSpoken() instead
    // of the label's raw text.
    m_patternShown = true;
    m_changed = true;
}

void Win32WindowAccessibility::sceneDescribed(const std::string& text)
{
    m_sceneDescription = text;
    m_changed = true;
}

void Win32WindowAccessibility::sentenceSpoken(const std::string& text)
{
    if (text.empty())
        return;
    // Two sentences in one event, "A." and "B.", become "A. B." and make a single alert.
    m_pendingSentence += (m_pendingSentence.empty() ? "" : " ") + text;
    m_changed = true;
}

void Win32WindowAccessibility::announceChanges()
{
    if (!m_changed || !m_connected)
        return;
    // Cleared before the events go out, so a change flagged while they are being sent waits for
    // the next call instead of being lost.
    m_changed = false;
    const Said now = said();
    // The word first: it is what a guess is about.
    if (now.word != m_said.word)
        announce(EVENT_OBJECT_NAMECHANGE, m_word.window);
    for (std::size_t i = 0; i < m_tiles.size(); ++i) {
        if (now.tilesEnabled.at(i) != m_said.tilesEnabled.at(i))
            announce(EVENT_OBJECT_STATECHANGE, m_tiles.at(i).window);
        if (now.tileDescriptions.at(i) != m_said.tileDescriptions.at(i))
            announce(EVENT_OBJECT_DESCRIPTIONCHANGE, m_tiles.at(i).window);
    }
    if (now.scene != m_said.scene)
        announce(EVENT_OBJECT_DESCRIPTIONCHANGE, m_scene.window);
    m_said = now;
    // Last, what all of it means, for readers that heard none of the above.
    if (!m_pendingSentence.empty()) {
        // The alert's name callback reads m_sentence, so the text has to be there before the event
        // makes a reader ask for it.
        m_sentence = std::move(m_pendingSentence);
        // A moved-from string has no guaranteed content, and leftovers would be joined to the next
        // sentence.
        m_pendingSentence.clear();
        announce(EVENT_SYSTEM_ALERT, m_alert.window);
    }
}

void Win32WindowAccessibility::disconnect()
{
    if (!m_connected)
        return;
    // Set first, so that answer() makes no new object from here on and a second call, such as the
    // destructor's, does nothing.
    m_connected = false;
    const auto cutOff = [](Part& part) {
        // Reset() drops only this reference; a reader's own may keep the object alive, so it must
        // be disconnected first.
        if (part.object)
            part.object->disconnect();
        part.object.Reset();
    };
    for (Part& part : m_tiles)
        cutOff(part);
    cutOff(m_word);
    cutOff(m_scene);
    cutOff(m_alert);
}

} // namespace kelvaro
