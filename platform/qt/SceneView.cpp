#include "platform/qt/SceneView.h"

#include "game/Bitmap32.h"

#include <QPainter>

namespace kelvaro {

SceneView::SceneView(QWidget* parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void SceneView::showScene(const Bitmap32& scene)
{
    const auto* bits = reinterpret_cast<const uchar*>(scene.data());
    if (m_image.constBits() != bits || m_image.width() != scene.width()
        || m_image.height() != scene.height()) {
        constexpr int bytesPerPixel = 4;
        m_image = QImage(
            bits, scene.width(), scene.height(), scene.width() * bytesPerPixel, QImage::Format_RGB32);
    }
    update();
}

void SceneView::paintEvent(QPaintEvent*)
{
    if (m_image.isNull())
        return;
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), m_image);
}

} // namespace kelvaro
