#pragma once

// What the main window says to a screen reader through the system's
// accessibility interface: each tile a push button named by its letter and
// described by its state, whose default action "Press" clicks it; the word
// label a text named by the spelt pattern; the scene a graphic described as
// the game tells it. The texts come from the game (game/SpokenText.h) and are
// read from the window's state at every question. Changes are announced with
// the system's name, description and state events once the event that made
// them is done: a right guess turns its tile red and then green, and a reader
// should hear only "in the word".
//
// Readers commonly drop the changes of an object that has not the focus, and
// here only the Exit button ever has it. So the sentences the game speaks
// after a guess and at a game's start (and at the turns of its end) are also
// an alert: a small window of its own whose object has the alert role and the
// sentence as its name, announced with the system's alert event, which a
// reader speaks wherever the focus is.

#include "game/SceneConstants.h"
#include "platform/win32/Win32AccessibleObject.h"

#include <array>
#include <functional>
#include <string>
#include <windows.h>

namespace kelvaro {

class Win32MainWindow;

class Win32WindowAccessibility {
public:
    explicit Win32WindowAccessibility(Win32MainWindow& window);
    ~Win32WindowAccessibility();
    Win32WindowAccessibility(const Win32WindowAccessibility&) = delete;
    Win32WindowAccessibility& operator=(const Win32WindowAccessibility&) = delete;

    using TileWindows = std::array<HWND, scene::tileCount>;
    // The parts' windows, once they all exist; what they say from then on is
    // measured against what they say now.
    void attach(const TileWindows& tiles, HWND word, HWND scene, HWND alert);

    // Answers WM_GETOBJECT sent to a part's window: its object for
    // OBJID_CLIENT, 0 (as the system's default) for every other object.
    LRESULT tileObject(int n, WPARAM wParam, LPARAM lParam);
    LRESULT wordObject(WPARAM wParam, LPARAM lParam);
    LRESULT sceneObject(WPARAM wParam, LPARAM lParam);
    LRESULT alertObject(WPARAM wParam, LPARAM lParam);

    // A tile was enabled, disabled or given a caption colour.
    void tileChanged();
    // The word label was given a new text.
    void wordChanged();
    // The game describes the scene anew.
    void sceneDescribed(const std::string& text);
    // The game speaks a sentence (UTF-8); the sentences of one event are
    // announced together, once it is done.
    void sentenceSpoken(const std::string& text);

    // Announces what has changed since the last time; called once an event
    // handler is done.
    void announceChanges();

    // The window is going: every object handed out answers that it has gone.
    void disconnect();

private:
    struct Part {
        HWND window = nullptr;
        // Made at the first question, kept until the window goes.
        Microsoft::WRL::ComPtr<Win32AccessibleObject> object;
    };
    // What was last announced, or read when the parts were attached.
    struct Said {
        std::array<std::wstring, scene::tileCount> tileDescriptions;
        std::array<bool, scene::tileCount> tilesEnabled {};
        std::wstring word;
        std::wstring scene;
    };

    LRESULT answer(
        Part& part, WPARAM wParam, LPARAM lParam, const std::function<Win32AccessibleObject::Facts()>& facts);
    Win32AccessibleObject::Facts tileFacts(int n);
    Win32AccessibleObject::Facts wordFacts();
    Win32AccessibleObject::Facts sceneFacts();
    Win32AccessibleObject::Facts alertFacts();
    std::wstring tileDescription(int n) const;
    std::wstring wordName() const;
    Said said() const;

    Win32MainWindow& m_window;
    std::array<Part, scene::tileCount> m_tiles {};
    Part m_word;
    Part m_scene;
    Part m_alert;
    std::string m_sceneDescription;
    // The sentences last announced, which the alert reads, and those spoken
    // since, still to be announced.
    std::string m_sentence;
    std::string m_pendingSentence;
    Said m_said;
    // The label holds its design-time caption, read as it stands, until the
    // first game gives it a pattern; until then no tile can be guessed.
    bool m_patternShown = false;
    // Something may have changed since the last announcement.
    bool m_changed = false;
    bool m_connected = true;
};

} // namespace kelvaro
