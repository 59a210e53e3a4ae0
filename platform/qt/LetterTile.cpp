#include "platform/qt/LetterTile.h"

#include "platform/qt/WindowGeometry.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleHints>

namespace kelvaro {

namespace {
// The caption of a disabled panel is drawn engraved: a light copy one pixel
// down and right, the grey caption over it.
constexpr QPoint engraveOffset { 1, 1 };
const QColor disabledCaption { 128, 128, 128 };
const QColor engraveLight { Qt::white };
// How far apart, in pixels, the two presses of a double-click may be.
constexpr int doubleClickDistance = 4;
} // namespace

LetterTile::LetterTile(char32_t letter, QWidget* parent)
    : QFrame(parent)
    , m_letter(letter)
{
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(1);
    setFocusPolicy(Qt::NoFocus);
    QFont tileFont(QStringLiteral("Arial"));
    tileFont.setBold(true);
    tileFont.setPixelSize(WindowGeometry::tileFontPixels);
    // One letter of A to Z needs no shaping (see pixelFont in MainWindow.cpp).
    tileFont.setStyleStrategy(QFont::PreferNoShaping);
    setFont(tileFont);
}

void LetterTile::setCaptionColor(const QColor& color)
{
    if (color != m_captionColor) {
        m_captionColor = color;
        update();
    }
}

void LetterTile::setRaised(bool raised)
{
    setFrameShadow(raised ? QFrame::Raised : QFrame::Sunken);
}

void LetterTile::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    painter.setFont(font());
    const QString text = QString::fromUcs4(&m_letter, 1);
    const QRect area = contentsRect();
    if (isEnabled()) {
        painter.setPen(m_captionColor);
        painter.drawText(area, Qt::AlignCenter, text);
    } else {
        painter.setPen(engraveLight);
        painter.drawText(area.translated(engraveOffset), Qt::AlignCenter, text);
        painter.setPen(disabledCaption);
        painter.drawText(area, Qt::AlignCenter, text);
    }
}

bool LetterTile::isSecondPressOfDoubleClick(const QMouseEvent& event) const
{
    if (!m_lastPressCounted)
        return false;
    const auto interval = static_cast<quint64>(QGuiApplication::styleHints()->mouseDoubleClickInterval());
    const QPoint moved = event.position().toPoint() - m_lastPressPos;
    return event.timestamp() - m_lastPressTime <= interval && qAbs(moved.x()) <= doubleClickDistance
        && qAbs(moved.y()) <= doubleClickDistance;
}

void LetterTile::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    if (isSecondPressOfDoubleClick(*event)) {
        // A third quick press starts a new click again, as after any double-click.
        m_lastPressCounted = false;
        m_pressed = false;
        return;
    }
    m_pressed = true;
    m_lastPressCounted = true;
    m_lastPressTime = event->timestamp();
    m_lastPressPos = event->position().toPoint();
}

void LetterTile::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    const bool wasPressed = m_pressed;
    m_pressed = false;
    if (wasPressed && rect().contains(event->position().toPoint()))
        emit clicked();
}

void LetterTile::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second press of a double-click: it neither clicks nor arms the release.
    event->accept();
    m_pressed = false;
    m_lastPressCounted = false;
}

} // namespace kelvaro
