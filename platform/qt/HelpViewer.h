#pragma once

// The help viewer: the help file is HTML whose topics carry the anchors
// "context-<n>", one for each help context. It is shown in a window of its own;
// when it cannot be shown, the player is told why and the game goes on.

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

    // Shows the file at the topic of the context (its top when it has no such
    // topic). Answers false, after telling the player, when the file cannot be read.
    bool open(int context);

    // The viewer's window, once a file has been shown.
    QTextBrowser* window() const { return m_window.get(); }

    // The text of the box that reports a file that cannot be read.
    static QString unreadableMessage(const QString& fileName, const QString& reason);

private:
    QString m_fileName;
    std::unique_ptr<QTextBrowser> m_window;
};

} // namespace kelvaro
