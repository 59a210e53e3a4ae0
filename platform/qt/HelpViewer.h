#pragma once

// The help viewer: the help file is HTML whose topics carry the anchors
// "context-<n>", one for each help context. It is shown in a window of its own,
// beside the game's window where the screen has room; Esc and Ctrl+W close it.
// When the file cannot be shown, the player is told why and the game goes on.
//
// The file is outside input: it is read through HelpFile, which takes only a
// regular file within its limits, and the viewer loads nothing it refers to
// (no pictures, no style sheets, no other pages), so that nothing the file
// names can block the viewer or make it read without end.

#include <QPointer>
#include <QRect>
#include <QString>
#include <memory>

class QTextBrowser;
class QWidget;

namespace kelvaro {

class HelpViewer {
public:
    // A bare file name is looked for in the current folder.
    explicit HelpViewer(QString fileName);
    ~HelpViewer();
    HelpViewer(const HelpViewer&) = delete;
    HelpViewer& operator=(const HelpViewer&) = delete;

    // The window the viewer opens beside: the game's.
    void setCompanion(QWidget* window) { m_companion = window; }

    // Shows the file at the topic of the context (its top when it has no such
    // topic). Answers false, after telling the player, when the file cannot be read.
    bool open(int context);

    // The viewer's window, once a file has been shown.
    QTextBrowser* window() const;

    // The text of the box that reports a file that cannot be read.
    static QString unreadableMessage(const QString& fileName, const QString& reason);

    // Where the viewer's frame goes, at its wanted size, next to the companion's
    // frame on the screen's available area: on the right where it fits, else on
    // the left; where neither side has room for it, narrowed to the wider side
    // if that leaves it readable; else at the screen's left edge, over the
    // companion's left part.
    static QRect placeBeside(const QRect& companion, QSize wanted, const QRect& screen);

private:
    QString m_fileName;
    QPointer<QWidget> m_companion;
    std::unique_ptr<QTextBrowser> m_window;
};

} // namespace kelvaro
