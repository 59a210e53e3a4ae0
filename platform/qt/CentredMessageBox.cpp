#include "platform/qt/CentredMessageBox.h"

#include "platform/qt/ScreenPlacement.h"

#include "platform/qt/accessibility/AlertRole.h"
#include "platform/qt/dialogs/MessageCopy.h"

#include "services/dialogs/Utf16Units.h"
#include "services/dialogs/VisibleText.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QStringList>

#include <algorithm>
#include <string>
#include <string_view>

namespace kelvaro {

namespace {

// The label that shows the box's text; the toolkit names it so.
const QLabel* textLabelOf(const QMessageBox& box)
{
    return box.findChild<const QLabel*>(QStringLiteral("qt_msgbox_label"));
}

// The largest screen's size: the box is shown on one of them.
QSize largestScreen()
{
    QSize largest;
    for (const QScreen* screen : QGuiApplication::screens())
        largest = largest.expandedTo(screen->geometry().size());
    // With no screen yet the box is not fitted; a generous size still keeps
    // its layout small.
    return largest.isEmpty() ? QSize(16384, 16384) : largest;
}

// The part of the text a screen of the given size could ever show
// (VisibleText.h): whatever the box shows of the whole text it shows of this
// one too, and laying this out costs what the screen holds, not what the text
// holds.
QString visiblePart(const QString& text, QSize screen)
{
    const std::u16string part
        = visibleText(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                          static_cast<std::size_t>(text.size())),
            static_cast<std::size_t>(std::max(screen.width(), 1)),
            static_cast<std::size_t>(std::max(screen.height(), 3)));
    return QString::fromUtf16(part.data(), static_cast<qsizetype>(part.size()));
}

// The text with every line no wider than maxWidth pixels (a longer one keeps
// its beginning and end around an ellipsis) and at most maxLines lines (the
// first ones, an ellipsis line, and the last one).
QString shortened(const QString& text, const QFontMetrics& metrics, int maxWidth, int maxLines)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines) {
        if (metrics.horizontalAdvance(line) > maxWidth)
            line = metrics.elidedText(line, Qt::ElideMiddle, maxWidth);
    }
    maxLines = std::max(maxLines, 3);
    if (lines.size() > maxLines) {
        const QString last = lines.back();
        lines = lines.mid(0, maxLines - 2);
        lines << QString(QChar(ellipsis)) << last;
    }
    return lines.join(QLatin1Char('\n'));
}
} // namespace

CentredMessageBox::CentredMessageBox(Icon icon, const QString& caption, const QString& text, QWidget* parent)
    : QMessageBox(icon, caption, visiblePart(text, largestScreen()), QMessageBox::Ok, parent)
    , m_message(text)
    , m_visible(QMessageBox::text())
{
    setTextFormat(Qt::PlainText);
    setWindowModality(Qt::ApplicationModal);
    markAsAlert(*this, text);
    readWholeMessage();
}

void CentredMessageBox::showEvent(QShowEvent* event)
{
    // The box takes its size from its text here.
    QMessageBox::showEvent(event);
    const QScreen* where = screen();
    if (where == nullptr)
        return;
    fitInto(where->availableGeometry());
    // The frame's size is known by now; its centre goes to the screen's.
    move(placedOnScreen(frameGeometry().size(), where->geometry().center(), where->availableGeometry()));
}

void CentredMessageBox::fitInto(const QRect& area)
{
    const QLabel* label = textLabelOf(*this);
    if (label == nullptr || area.contains(QRect(area.topLeft(), frameGeometry().size())))
        return;
    const QFontMetrics metrics(label->font());
    // What the box needs besides its text: title bar, icon, margins, the button.
    const int around = frameGeometry().height() - label->height();
    const int maxLines = (area.height() - around) / std::max(1, metrics.lineSpacing());
    // A third of the screen leaves room for the icon and the margins beside
    // the text, so that no shortened line wraps again.
    setText(shortened(m_visible, metrics, area.width() / 3, maxLines));
    readWholeMessage();
}

void CentredMessageBox::readWholeMessage()
{
    // A reader hears the whole message from the label that shows it shortened.
    auto* shown = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    if (shown != nullptr && shown->text().size() != m_message.size())
        shown->setAccessibleName(m_message);
}

void CentredMessageBox::keyPressEvent(QKeyEvent* event)
{
    if (!copyMessageOnCopyKey(*event, m_message))
        QMessageBox::keyPressEvent(event);
}

} // namespace kelvaro
