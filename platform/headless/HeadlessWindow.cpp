#include "platform/headless/HeadlessWindow.h"

#include <stdexcept>

namespace kelvaro {

HeadlessWindow::HeadlessWindow()
{
    for (int i = 0; i < scene::tileCount; ++i)
        m_tiles[static_cast<std::size_t>(i)].caption = U'A' + static_cast<char32_t>(i);
}

HeadlessWindow::Tile& HeadlessWindow::at(int n)
{
    if (n < scene::firstTile || n > scene::lastTile)
        throw std::out_of_range("no tile " + std::to_string(n));
    return m_tiles[static_cast<std::size_t>(n - scene::firstTile)];
}

const HeadlessWindow::Tile& HeadlessWindow::tile(int n) const
{
    return const_cast<HeadlessWindow*>(this)->at(n);
}

char32_t HeadlessWindow::tileCaption(int n) const
{
    return tile(n).caption;
}

void HeadlessWindow::setTileEnabled(int n, bool enabled)
{
    at(n).enabled = enabled;
}

TColor HeadlessWindow::tileCaptionColor(int n) const
{
    return tile(n).captionColor;
}

void HeadlessWindow::setTileCaptionColor(int n, TColor color)
{
    at(n).captionColor = color;
}

void HeadlessWindow::setTileBevel(int n, Bevel bevel)
{
    at(n).bevel = bevel;
}

int HeadlessWindow::tileFor(char32_t letter) const
{
    if (letter >= U'a' && letter <= U'z')
        letter -= U'a' - U'A';
    for (int n = scene::firstTile; n <= scene::lastTile; ++n)
        if (tile(n).caption == letter)
            return n;
    return 0;
}

void HeadlessWindow::showInformation(const std::string& text)
{
    m_informationTexts.push_back(text);
    if (m_informationHandler)
        m_informationHandler(text);
}

void HeadlessWindow::setInformationHandler(std::function<void(const std::string&)> handler)
{
    m_informationHandler = std::move(handler);
}

void HeadlessWindow::sceneChanged(const Bitmap32& scene)
{
    m_scene = &scene;
    ++m_scenePresents;
}

void HeadlessWindow::closeWindow()
{
    if (m_closed)
        return;
    m_closed = true;
    if (m_closeHandler)
        m_closeHandler();
}

} // namespace kelvaro
