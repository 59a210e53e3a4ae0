#pragma once

// The word label as a screen reader sees it: a static text named by the spelt
// pattern (WindowAccessibility keeps the name), whose text is that name too.
//
// Orca's flat review finds the text of a label once, when review begins, and
// reads the same range of it afresh at every look; it begins anew only when
// the focus moves, which a guess never does. So the text keeps one length for
// as long as it can: it is the name padded with blanks to the longest name the
// label has had. Within a game the spelt pattern only gets shorter (a "blank"
// gives way to one letter), so review reads each guess's pattern whole.

#include "platform/qt/accessibility/AccessibleWidget.h"

#include <QAccessibleTextInterface>

class QLabel;

namespace kelvaro {

class AccessibleWord final : public AccessibleWidget, public QAccessibleTextInterface {
public:
    explicit AccessibleWord(QLabel* label);

    void* interface_cast(QAccessible::InterfaceType type) override;
    // The name; until the window has named the label, its caption.
    QString text(QAccessible::Text t) const override;

    // The text: selection and caret there are none, and every character is
    // drawn across the whole label.
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override { }
    int selectionCount() const override { return 0; }
    void selection(int, int* startOffset, int* endOffset) const override;
    void addSelection(int, int) override { }
    void removeSelection(int) override { }
    void setSelection(int, int, int) override { }
    void scrollToSubstring(int, int) override { }
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

private:
    QString paddedName() const;

    // The longest name the label has had; the text is never shorter.
    mutable qsizetype m_width = 0;
};

} // namespace kelvaro
