/*
 * Gives a label a readable text built on its name. Each request for characters or their count goes
 * through paddedName(), which measures the current name and widens the remembered width if needed,
 * so offsets and count agree with the padded text.
 */
#include "platform/qt/accessibility/AccessibleWord.h"

#include <QLabel>
#include <algorithm>

namespace kelvaro {

AccessibleWord::AccessibleWord(QLabel* label)
    : AccessibleWidget(label, QAccessible::StaticText)
{
}

void* AccessibleWord::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    // Other interfaces, such as actions, still come from the base.
    return AccessibleWidget::interface_cast(type);
}

QString AccessibleWord::text(QAccessible::Text t) const
{
    if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
        return static_cast<const QLabel*>(widget())->text();
    return AccessibleWidget::text(t);
}

QString AccessibleWord::paddedName() const
{
    const QString name = text(QAccessible::Name);
    // The width only grows: after a name of 12 characters, one of 9 is given three blanks and the
    // count stays 12.
    m_width = std::max(m_width, name.size());
    return name.leftJustified(m_width, u' ');
}

QString AccessibleWord::text(int startOffset, int endOffset) const
{
    const QString whole = paddedName();
    const qsizetype start = std::clamp<qsizetype>(startOffset, 0, whole.size());
    // A negative end means the end of the text. An end before the start is raised to it, so the
    // range 5 to 2 gives an empty string.
    const qsizetype end
        = endOffset < 0 ? whole.size() : std::clamp<qsizetype>(endOffset, start, whole.size());
    return whole.mid(start, end - start);
}

int AccessibleWord::characterCount() const
{
    return static_cast<int>(paddedName().size());
}

QRect AccessibleWord::characterRect(int offset) const
{
    if (offset < 0 || offset >= characterCount())
        return {};
    return rect();
}

int AccessibleWord::offsetAtPoint(const QPoint& point) const
{
    return rect().contains(point) ? 0 : -1;
}

void AccessibleWord::selection(int, int* startOffset, int* endOffset) const
{
    *startOffset = 0;
    *endOffset = 0;
}

QString AccessibleWord::attributes(int offset, int* startOffset, int* endOffset) const
{
    static_cast<void>(offset);
    *startOffset = 0;
    *endOffset = characterCount();
    return {};
}

} // namespace kelvaro
