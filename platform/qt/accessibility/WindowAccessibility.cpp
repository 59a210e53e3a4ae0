#include "platform/qt/accessibility/WindowAccessibility.h"

#include "game/SceneConstants.h"
#include "game/SpokenText.h"
#include "platform/qt/LetterTile.h"
#include "platform/qt/MainWindow.h"
#include "platform/qt/SceneView.h"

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
{
    for (int n = scene::firstTile; n <= scene::lastTile; ++n) {
        const char32_t letter = m_window.tileCaption(n);
        setName(*m_tiles[static_cast<std::size_t>(n - scene::firstTile)], QString::fromUcs4(&letter, 1));
        describeTile(n);
    }
    setName(m_scene, QString::fromUtf8(sceneName.data(), static_cast<qsizetype>(sceneName.size())));
}

void WindowAccessibility::tileChanged(int)
{
    scheduleRefresh();
}

void WindowAccessibility::wordChanged()
{
    m_patternShown = true;
    scheduleRefresh();
}

void WindowAccessibility::scheduleRefresh()
{
    if (m_refreshPending)
        return;
    m_refreshPending = true;
    QTimer::singleShot(0, &m_word, [this] { refresh(); });
}

void WindowAccessibility::refresh()
{
    m_refreshPending = false;
    if (m_patternShown)
        setName(m_word, QString::fromStdString(spokenPattern(m_window.wordText())));
    for (int n = scene::firstTile; n <= scene::lastTile; ++n)
        describeTile(n);
}

void WindowAccessibility::describeTile(int n)
{
    LetterTile& tile = *m_tiles.at(static_cast<std::size_t>(n - scene::firstTile));
    setDescription(tile,
        QString::fromStdString(tileDescription(m_patternShown, tile.isEnabled(), m_window.tileCaptionColor(n),
            m_window.tileCaption(n), m_window.wordText())));
}

void WindowAccessibility::sceneDescribed(const std::string& text)
{
    setDescription(m_scene, QString::fromStdString(text));
}

} // namespace kelvaro
