#include "platform/qt/SceneView.h"

#include "game/Bitmap32.h"

#include <QPainter>

namespace kelvaro {

SceneView::SceneView(QWidget* parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    // The scene covers the whole view, so Qt need not paint the background under it.
    setAttribute(Qt::WA_OpaquePaintEvent, true);
}

void SceneView::showScene(const Bitmap32& scene, RowSpan rows)
{
    const auto* bits = reinterpret_cast<const uchar*>(scene.data());
    if (m_image.constBits() != bits || m_image.width() != scene.width()
        || m_image.height() != scene.height()) {
        constexpr int bytesPerPixel = 4;
        m_image = QImage(
            bits, scene.width(), scene.height(), scene.width() * bytesPerPixel, QImage::Format_RGB32);
        update();
        return;
    }
    // Only the changed rows are painted again and sent to the display.
    update(QRect(0, rows.begin, scene.width(), rows.end - rows.begin));
}

void SceneView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // An opaque view paints every pixel itself: before the first frame, the
    // background its parent would show, as an image control without a picture does.
    if (m_image.isNull())
        painter.fillRect(rect(), palette().window());
    else
        painter.drawImage(QPoint(0, 0), m_image);
}

} // namespace kelvaro
