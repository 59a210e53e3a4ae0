#pragma once

// The help page as the toolkit parses it, off-screen and never laid out: the
// viewer shows a page only once the document that its parser made of the
// bytes has been measured, so that the check and the viewer agree by
// construction on how deep the page's tables stand, whatever the file's
// markup looks like to a simpler reader.

#include <QTextDocument>

namespace kelvaro {

class HelpDocument final : public QTextDocument {
public:
    // Parses html (already within the help file's byte limit) without laying
    // it out. Raises EHelpFileRefused, in the words of the help file's own
    // check, when the parsed page's tables stand deeper than its limit.
    explicit HelpDocument(const QString& html);

    // How deep the parsed page's tables stand inside one another (0 without
    // tables), counted on the document's frames.
    int tableDepth() const { return m_tableDepth; }

protected:
    // Nothing a page refers to is loaded while it is parsed: a style sheet
    // named in it could be a named pipe or /dev/zero.
    QVariant loadResource(int type, const QUrl& name) override;

private:
    int m_tableDepth = 0;
};

} // namespace kelvaro
