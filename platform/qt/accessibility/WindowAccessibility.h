#pragma once

// Keeps what the main window says to a screen reader in step with the game:
// each tile named by its letter and described by its state, the word label
// named by the spelt pattern, and the scene described as the game tells it.
// Every change is announced by the toolkit as a name or description change.
// The texts are brought up to date once the event that changed the window is
// done: a right guess turns its tile red and then green, and a reader should
// hear only "in the word".

#include "game/SceneConstants.h"
#include "game/TileView.h"

#include <QString>
#include <array>
#include <string>

class QLabel;

namespace kelvaro {

class Announcer;
class LetterTile;
class MainWindow;
class SceneView;

class WindowAccessibility {
public:
    using Tiles = std::array<LetterTile*, scene::tileCount>;

    // The window's state is read back from the main window's own widgets.
    WindowAccessibility(const MainWindow& window, const Tiles& tiles, QLabel& word, SceneView& scene);

    // Tile n (2 to 27) was set anew; a reader is told its state.
    void tileChanged(int n, TileState state);
    // The word label was given a new pattern, spelt for a reader as given.
    void wordChanged(std::string spelt);
    // The game describes the scene anew.
    void sceneDescribed(const std::string& text);
    // The game has a sentence spoken at once.
    void announce(const std::string& text);

private:
    // Brings every text up to date, from the event loop.
    void scheduleRefresh();
    void refresh();
    void describeTile(int n);
    static std::array<TileState, scene::tileCount> unavailableTiles();

    const MainWindow& m_window;
    Tiles m_tiles;
    // Each tile's state as the game last set it; unavailable until it does.
    std::array<TileState, scene::tileCount> m_states = unavailableTiles();
    QLabel& m_word;
    SceneView& m_scene;
    // Owned by the word label's parent, as every control is.
    Announcer* m_announcer = nullptr;
    bool m_refreshPending = false;
    // The label holds its design-time caption, read as it stands, until the
    // first game gives it a pattern.
    bool m_patternShown = false;
    // The pattern as a reader hears it, once the label has one.
    std::string m_spelt;
};

} // namespace kelvaro
