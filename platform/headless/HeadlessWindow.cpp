/*
 * Stands in for a real window by storing what the game sets and handing it back on request. Tile
 * access goes through at(), which checks the number. Messages are recorded only when the history
 * is kept, but the information handler runs either way.
 */
#include "platform/headless/HeadlessWindow.h"

#include <stdexcept>

namespace kelvaro {

std::array<TileView, scene::tileCount> HeadlessWindow::designTimeTiles()
{
    std::array<TileView, scene::tileCount> tiles;
    tiles.fill(designTimeTile);
    return tiles;
}

TileView& HeadlessWindow::at(int n)
{
    if (n < scene::firstTile || n > scene::lastTile)
        throw std::out_of_range("no tile " + std::to_string(n));
    // Tile numbers do not start at zero: with tiles 2 to 27, tile 2 is element 0 and tile 27 is
    // element 25.
    return m_tiles[static_cast<std::size_t>(n - scene::firstTile)];
}

const TileView& HeadlessWindow::tile(int n) const
{
    return const_cast<HeadlessWindow*>(this)->at(n);
}

void HeadlessWindow::setTile(int n, const TileView& view)
{
    at(n) = view;
}

void HeadlessWindow::showInformation(const std::string& text)
{
    if (m_history == History::Kept)
        m_informationTexts.push_back(text);
    if (m_informationHandler)
        m_informationHandler(text);
}

void HeadlessWindow::openHelp(int context)
{
    if (m_history == History::Kept)
        m_helpContexts.push_back(context);
}

void HeadlessWindow::sceneDescribed(const std::string& text)
{
    if (m_history == History::Kept)
        m_sceneDescriptions.push_back(text);
}

void HeadlessWindow::announce(const std::string& text)
{
    if (m_history == History::Kept)
        m_announcements.push_back(text);
}

void HeadlessWindow::setInformationHandler(std::function<void(const std::string&)> handler)
{
    m_informationHandler = std::move(handler);
}

void HeadlessWindow::sceneChanged(const Bitmap32& scene, RowSpan)
{
    // Only the address is kept, so the caller's bitmap must outlive every use of scene().
    m_scene = &scene;
    ++m_scenePresents;
}

void HeadlessWindow::closeWindow()
{
    if (m_closed)
        return;
    // Set before the handler runs, so that a closeWindow() call from inside it returns at once.
    m_closed = true;
    if (m_closeHandler)
        m_closeHandler();
}

} // namespace kelvaro
