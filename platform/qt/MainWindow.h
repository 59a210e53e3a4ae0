#pragma once

// The main window on Qt widgets: the scene, the word label, the 26 letter tiles,
// the Exit button, the menu and Timer1, each at its fixed place. It is the game's
// window layer, and it turns the player's actions into calls on the handlers.
//
// Handlers for clicks, menu commands and the first activation run from the event
// loop, one event after the one that caused them, so that an exception they
// raise leaves through the application's notify() without unwinding the
// toolkit's own input handling.

#include "game/WindowEvents.h"
#include "game/WindowLayer.h"

#include <QMainWindow>
#include <array>
#include <functional>
#include <memory>

class QAction;
class QLabel;
class QPushButton;
class QTimer;

namespace kelvaro {

class LetterTile;
class SceneView;
class WindowAccessibility;

class MainWindow final : public QMainWindow, public WindowLayer {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // Connects the handlers and delivers FormCreate. The handlers must outlive the window.
    void attach(WindowEvents& events);

    // Shows the window for the first time, centred on its screen.
    void showCentred();

    // Opens the help file at a context; the program installs the help viewer.
    void setHelpOpener(std::function<void(int)> opener) { m_helpOpener = std::move(opener); }

    void setTile(int n, const TileView& view) override;
    void setWordText(const WordPattern& pattern) override;
    void setTimerEnabled(bool on) override;
    void setSoundChecked(bool checked) override;
    void showInformation(const std::string& text) override;
    void openHelp(int context) override;
    void sceneChanged(const Bitmap32& scene, RowSpan rows) override;
    void sceneDescribed(const std::string& text) override;
    void announce(const std::string& text) override;
    void closeWindow() override;

    // What the window shows, read back by the tests.
    char32_t tileCaption(int n) const;
    TColor tileCaptionColor(int n) const;
    bool timerEnabled() const;
    bool soundChecked() const;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void buildMenu();
    LetterTile& tile(int n) const;
    // Closes every open menu and takes the keyboard back from the menu bar.
    void leaveMenus();
    // Runs a handler from the event loop, after the current event is done.
    void post(void (WindowEvents::*handler)());

    WindowEvents* m_events = nullptr;
    std::function<void(int)> m_helpOpener;
    SceneView* m_scene = nullptr;
    QLabel* m_word = nullptr;
    QPushButton* m_exit = nullptr;
    std::array<LetterTile*, 26> m_tiles {};
    QTimer* m_timer = nullptr;
    QAction* m_sound = nullptr;
    bool m_activationDelivered = false;
    std::unique_ptr<WindowAccessibility> m_accessibility;
};

} // namespace kelvaro
