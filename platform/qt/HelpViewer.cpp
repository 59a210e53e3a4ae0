#include "platform/qt/HelpViewer.h"

#include "platform/qt/CentredMessageBox.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QTextBrowser>

namespace kelvaro {

namespace {
// A help file is a few pages of text; anything far larger is not one.
constexpr qint64 maxHelpBytes = 8 * 1024 * 1024;
constexpr QSize windowSize { 640, 480 };
const QString windowTitle = QStringLiteral("Kelvaro Help");
const QString warningCaption = QStringLiteral("Warning");

QString anchorFor(int context)
{
    return QStringLiteral("context-%1").arg(context);
}

} // namespace

HelpViewer::HelpViewer(QString fileName)
    : m_fileName(std::move(fileName))
{
}

HelpViewer::~HelpViewer() = default;

QString HelpViewer::unreadableMessage(const QString& fileName, const QString& reason)
{
    return QStringLiteral("The help file \"%1\" cannot be shown: %2.").arg(fileName, reason);
}

bool HelpViewer::open(int context)
{
    const QFileInfo info(m_fileName);
    QString reason;
    QByteArray content;
    if (!info.exists() || info.isDir()) {
        reason = QStringLiteral("there is no such file in %1").arg(info.absolutePath());
    } else if (info.size() > maxHelpBytes) {
        reason = QStringLiteral("it is too large to be a help file");
    } else {
        QFile file(info.absoluteFilePath());
        if (!file.open(QIODevice::ReadOnly))
            reason = file.errorString().toLower();
        else
            content = file.read(maxHelpBytes);
    }
    if (!reason.isEmpty()) {
        CentredMessageBox box(QMessageBox::Warning, warningCaption, unreadableMessage(m_fileName, reason),
            QApplication::activeWindow());
        box.setObjectName(QStringLiteral("HelpMissingBox"));
        box.exec();
        return false;
    }

    if (!m_window) {
        m_window = std::make_unique<QTextBrowser>();
        m_window->setObjectName(QStringLiteral("HelpViewer"));
        m_window->setWindowTitle(windowTitle);
        m_window->setOpenExternalLinks(true);
        m_window->resize(windowSize);
        // Closing the game's window ends the program even while help is open.
        m_window->setAttribute(Qt::WA_QuitOnClose, false);
    }
    m_window->setHtml(QString::fromUtf8(content));
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
    m_window->scrollToAnchor(anchorFor(context));
    return true;
}

} // namespace kelvaro
