#pragma once

// A letter tile: a panel with a one-letter caption that reports single clicks.
// Like the panels it stands for, it never takes the keyboard focus, and the
// second press of a double-click does not count as a click.

#include <QColor>
#include <QFrame>

namespace kelvaro {

class LetterTile final : public QFrame {
    Q_OBJECT
public:
    LetterTile(char32_t letter, QWidget* parent);

    char32_t caption() const { return m_letter; }
    QColor captionColor() const { return m_captionColor; }
    void setCaptionColor(const QColor& color);
    bool isRaised() const { return frameShadow() == QFrame::Raised; }
    void setRaised(bool raised);

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    bool isSecondPressOfDoubleClick(const QMouseEvent& event) const;

    char32_t m_letter = U'A';
    QColor m_captionColor { Qt::black };
    // True between a press that counts and its release; a release without it is no click.
    bool m_pressed = false;
    // The last press that counted, so that a quick second press there is taken as
    // a double-click's, whichever order the platform delivers its events in.
    bool m_lastPressCounted = false;
    quint64 m_lastPressTime = 0;
    QPoint m_lastPressPos;
};

} // namespace kelvaro
