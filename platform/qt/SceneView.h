#pragma once

// imgSpace: shows the compositor's visible scene pixel for pixel, unscaled. The
// image wraps the scene's own buffer, which the game keeps alive and at its size
// for as long as the window lives, so presenting a frame copies nothing.

#include "game/RowSpan.h"

#include <QImage>
#include <QWidget>

namespace kelvaro {

class Bitmap32;

class SceneView final : public QWidget {
    Q_OBJECT
public:
    explicit SceneView(QWidget* parent);

    void showScene(const Bitmap32& scene, RowSpan rows);
    const QImage& image() const { return m_image; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Null until the first frame; until then the view shows its parent's background colour.
    QImage m_image;
};

} // namespace kelvaro
