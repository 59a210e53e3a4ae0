#include "platform/qt/CentredMessageBox.h"

#include "platform/qt/ScreenPlacement.h"

#include "platform/qt/accessibility/AlertRole.h"
#include "platform/qt/dialogs/MessageCopy.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QStringList>

#include <algorithm>
#include <vector>

namespace kelvaro {

namespace {
const QString ellipsis = QStringLiteral("\u2026");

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

// The line's first and last characters around an ellipsis, keep of each, no
// surrogate pair cut.
QString keptEnds(QStringView line, qsizetype keep)
{
    qsizetype head = keep;
    if (line[head - 1].isHighSurrogate())
        ++head;
    qsizetype tail = keep;
    if (line[line.size() - tail].isLowSurrogate())
        ++tail;
    QString kept = line.first(head).toString();
    kept += ellipsis;
    kept += line.last(tail);
    return kept;
}

// The part of the text a screen of the given size could ever show. No
// character is narrower than a pixel nor a line lower than one, so a line
// keeps at most as many characters at each end as the screen has pixels
// across, and the text at most as many first lines as it has pixels down,
// then an ellipsis line and its last line. Whatever the box shows of the
// whole text it shows of this one too, and laying this out costs what the
// screen holds, not what the text holds (a word of 16 MiB in the
// end-of-game message, say).
QString visiblePart(const QString& text, QSize screen)
{
    const qsizetype keep = std::max(screen.width(), 1);
    const qsizetype most = std::max(screen.height(), 3);
    const QStringView whole(text);
    std::vector<QStringView> lines;
    qsizetype start = 0;
    bool more = true;
    while (more && static_cast<qsizetype>(lines.size()) < most) {
        const qsizetype end = whole.indexOf(QLatin1Char('\n'), start);
        more = end >= 0;
        lines.push_back(whole.sliced(start, (more ? end : whole.size()) - start));
        start = more ? end + 1 : whole.size();
    }
    if (more) {
        const qsizetype lastStart = whole.lastIndexOf(QLatin1Char('\n')) + 1;
        if (lastStart > start)
            lines.push_back(QStringView(ellipsis));
        lines.push_back(whole.sliced(lastStart));
    }
    bool cut = false;
    QStringList shown;
    for (const QStringView line : lines) {
        cut = cut || line.size() > 2 * keep + 1;
        shown << (line.size() > 2 * keep + 1 ? keptEnds(line, keep) : line.toString());
    }
    return cut || more ? shown.join(QLatin1Char('\n')) : text;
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
        lines << ellipsis << last;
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
