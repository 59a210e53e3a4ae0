/*
 * Collects the game's changes and passes them to the widgets' accessible names and descriptions.
 * Tile and word changes are only stored, and the first of them queues one refresh() that writes
 * the latest values; scene descriptions and announcements go out at once, ahead of any refresh
 * still pending. Texts are compared before they are set, so refreshing everything reports only
 * real differences.
 */
#include "platform/qt/accessibility/WindowAccessibility.h"

#include "game/SceneConstants.h"
#include "game/SpokenText.h"
#include "platform/qt/LetterTile.h"
#include "platform/qt/MainWindow.h"
#include "platform/qt/SceneView.h"
#include "platform/qt/accessibility/Announcer.h"

#include <QLabel>
#include <QTimer>

namespace kelvaro {

namespace {
// The toolkit announces every set, so a text that stays is not set again.
void setName(QWidget& widget, const QString& name)
{
    if (widget.accessibleName() != name)
        widget.setAccessibleName(name);
}

void setDescription(QWidget& widget, const QString& description)
{
    if (widget.accessibleDescription() != description)
        widget.setAccessibleDescription(description);
}
} // namespace

WindowAccessibility::WindowAccessibility(
    const MainWindow& window, const Tiles& tiles, QLabel& word, SceneView& scene)
    : m_window(window)
    , m_tiles(tiles)
    , m_word(word)
    , m_scene(scene)
    , m_announcer(new Announcer(word.parentWidget()))
{
    // The states already hold Unavailable here, since members are initialised before the
    // constructor's body, so describeTile() can read them.
    for (int n = scene::firstTile; n <= scene::lastTile; ++n) {
        const char32_t letter = m_window.tileCaption(n);
        setName(*m_tiles[static_cast<std::size_t>(n - scene::firstTile)], QString::fromUcs4(&letter, 1));
        describeTile(n);
    }
    setName(m_scene, QString::fromUtf8(sceneName.data(), static_cast<qsizetype>(sceneName.size())));
}

std::array<TileState, scene::tileCount> WindowAccessibility::unavailableTiles()
{
    std::array<TileState, scene::tileCount> states;
    states.fill(TileState::Unavailable);
    return states;
}

void WindowAccessibility::tileChanged(int n, TileState state)
{
    // Tile 2 is entry 0 and tile 27 entry 25; a number outside that range makes at() throw before
    // anything is stored.
    m_states.at(static_cast<std::size_t>(n - scene::firstTile)) = state;
    scheduleRefresh();
}

void WindowAccessibility::wordChanged(std::string spelt)
{
    m_patternShown = true;
    m_spelt = std::move(spelt);
    scheduleRefresh();
}

void WindowAccessibility::scheduleRefresh()
{
    if (m_refreshPending)
        return;
    m_refreshPending = true;
    // A zero timer fires once control is back in the event loop. The word label is its context, so
    // the call is dropped if the label is destroyed first.
    QTimer::singleShot(0, &m_word, [this] { refresh(); });
}

void WindowAccessibility::refresh()
{
    // Cleared first, so that a change arriving while the texts are being set queues another
    // refresh.
    m_refreshPending = false;
    if (m_patternShown)
        setName(m_word, QString::fromStdString(m_spelt));
    for (int n = scene::firstTile; n <= scene::lastTile; ++n)
        describeTile(n);
}

void WindowAccessibility::describeTile(int n)
{
    const auto i = static_cast<std::size_t>(n - scene::firstTile);
    setDescription(*m_tiles.at(i), QString::fromStdString(tileStateText(m_states.at(i))));
}

void WindowAccessibility::sceneDescribed(const std::string& text)
{
    setDescription(m_scene, QString::fromStdString(text));
}

void WindowAccessibility::announce(const std::string& text)
{
    m_announcer->announce(QString::fromStdString(text));
}

} // namespace kelvaro
