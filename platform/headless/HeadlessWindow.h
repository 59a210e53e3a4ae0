#pragma once

// A window layer without a screen: it holds everything the game sets, so that
// kelvaro-sim and the tests can read the window's state back. Information boxes
// go to a handler (the default closes them at once with OK). The tests keep the
// history of the boxes' texts, the scene's descriptions and the help requests;
// kelvaro-sim drops it, so that a long run does not grow with every game.

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "game/SceneConstants.h"
#include "game/WindowLayer.h"

namespace kelvaro {

class HeadlessWindow final : public WindowLayer {
public:
    enum class History { Kept, Dropped };

    // The controls start as they are at design time: the tiles enabled with green
    // captions, the label "Kelvaro", the timer on, Sound ticked.
    explicit HeadlessWindow(History history = History::Kept)
        : m_history(history)
    {
    }

    void setTile(int n, const TileView& view) override;
    // Keeps the whole pattern, which kelvaro-sim prints.
    void setWordText(const WordPattern& pattern) override { m_wordText = pattern.text(); }
    void setTimerEnabled(bool on) override { m_timer = on; }
    void setSoundChecked(bool checked) override { m_soundChecked = checked; }
    void showInformation(const std::string& text) override;
    void openHelp(int context) override;
    void sceneChanged(const Bitmap32& scene, RowSpan rows) override;
    void sceneDescribed(const std::string& text) override;
    void announce(const std::string& text) override;
    void closeWindow() override;

    // Called with the text of every information box; returning closes the box.
    void setInformationHandler(std::function<void(const std::string&)> handler);
    // Called when the window is asked to close (the platform's close event).
    void setCloseHandler(std::function<void()> handler) { m_closeHandler = std::move(handler); }

    const TileView& tile(int n) const;
    // The timer's state and the Sound check mark, as the game last set them.
    bool timerEnabled() const { return m_timer; }
    bool soundChecked() const { return m_soundChecked; }
    const std::u32string& wordText() const { return m_wordText; }
    // The histories, in order (the boxes' texts, the help requests, the
    // scene's descriptions, the spoken sentences); always empty where the
    // history is dropped.
    const std::vector<std::string>& informationTexts() const { return m_informationTexts; }
    const std::vector<int>& helpContexts() const { return m_helpContexts; }
    // The bitmap last presented, or nullptr before the first present.
    const Bitmap32* scene() const { return m_scene; }
    int scenePresents() const { return m_scenePresents; }
    // Every description of the scene the game gave, in order.
    const std::vector<std::string>& sceneDescriptions() const { return m_sceneDescriptions; }
    // Every sentence the game had spoken, in order.
    const std::vector<std::string>& announcements() const { return m_announcements; }
    bool closed() const { return m_closed; }

private:
    static std::array<TileView, scene::tileCount> designTimeTiles();
    TileView& at(int n);

    History m_history = History::Kept;
    std::array<TileView, scene::tileCount> m_tiles = designTimeTiles();
    std::u32string m_wordText = U"Kelvaro";
    bool m_timer = true;
    bool m_soundChecked = true;
    std::vector<std::string> m_informationTexts;
    std::vector<int> m_helpContexts;
    std::function<void(const std::string&)> m_informationHandler;
    std::function<void()> m_closeHandler;
    const Bitmap32* m_scene = nullptr;
    int m_scenePresents = 0;
    std::vector<std::string> m_sceneDescriptions;
    std::vector<std::string> m_announcements;
    bool m_closed = false;
};

} // namespace kelvaro
