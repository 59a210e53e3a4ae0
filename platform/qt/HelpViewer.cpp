#include "platform/qt/HelpViewer.h"

#include "platform/help/HelpFile.h"
#include "platform/qt/CentredMessageBox.h"
#include "platform/qt/HelpDocument.h"

#include <QApplication>
#include <QDesktopServices>
#include <QImage>
#include <QKeySequence>
#include <QScreen>
#include <QShortcut>
#include <QTextBrowser>
#include <QUrl>
#include <algorithm>

namespace kelvaro {

namespace {
constexpr QSize windowSize { 640, 480 };
// The space between the game's frame and the viewer's.
constexpr int gapBeside = 8;
// Narrower than this, a page of help is no longer worth reading beside the game.
constexpr int narrowestBeside = 320;
const QString windowTitle = QStringLiteral("Kelvaro Help");
const QString warningCaption = QStringLiteral("Warning");

QString anchorFor(int context)
{
    return QStringLiteral("context-%1").arg(context);
}

// A text browser that loads nothing the page refers to: a picture or style
// sheet named in the help file could be a named pipe or /dev/zero. Each is
// answered with an empty value of its kind rather than with no value, because
// for no value, or for no picture, the document reads the file itself; a
// picture stands as one transparent pixel, at the size the page gives it.
class SelfContainedBrowser final : public QTextBrowser {
public:
    QVariant loadResource(int type, const QUrl&) override
    {
        if (type != QTextDocument::ImageResource)
            return QVariant(QByteArray());
        QImage blank(1, 1, QImage::Format_ARGB32);
        blank.fill(Qt::transparent);
        return blank;
    }
};

// A link to a topic of the page scrolls there; a web or mail link goes to the
// desktop's own program; any other link (another file) leads nowhere.
void followLink(QTextBrowser& browser, const QUrl& link)
{
    const QString scheme = link.scheme().toLower();
    if (scheme.isEmpty() && link.path().isEmpty() && link.hasFragment())
        browser.scrollToAnchor(link.fragment());
    else if (scheme == QLatin1String("http") || scheme == QLatin1String("https")
        || scheme == QLatin1String("mailto"))
        QDesktopServices::openUrl(link);
}

} // namespace

HelpViewer::HelpViewer(QString fileName)
    : m_fileName(std::move(fileName))
{
}

HelpViewer::~HelpViewer() = default;

QTextBrowser* HelpViewer::window() const
{
    return m_window.get();
}

QString HelpViewer::unreadableMessage(const QString& fileName, const QString& reason)
{
    return QStringLiteral("The help file \"%1\" cannot be shown: %2.").arg(fileName, reason);
}

QRect HelpViewer::placeBeside(const QRect& companion, QSize wanted, const QRect& screen)
{
    const int roomRight = screen.right() - companion.right() - gapBeside;
    const int roomLeft = companion.left() - screen.left() - gapBeside;
    const int height = std::min(wanted.height(), screen.height());
    const int top = std::clamp(companion.top(), screen.top(), screen.bottom() + 1 - height);
    const int rightOf = companion.right() + 1 + gapBeside;
    if (roomRight >= wanted.width())
        return { rightOf, top, wanted.width(), height };
    if (roomLeft >= wanted.width())
        return { companion.left() - gapBeside - wanted.width(), top, wanted.width(), height };
    const int room = std::max(roomLeft, roomRight);
    if (room >= narrowestBeside) {
        if (roomRight >= roomLeft)
            return { rightOf, top, roomRight, height };
        return { screen.left(), top, roomLeft, height };
    }
    // Over the game, then, at the screen's left edge: the game's tiles and its
    // Exit button stand on its right, and stay free to click.
    return { screen.left(), top, std::min(wanted.width(), screen.width()), height };
}

bool HelpViewer::open(int context)
{
    QByteArray content;
    try {
        const std::string bytes = HelpFile::read(m_fileName.toStdString());
        content = QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
        // What the browser will show is measured as its parser reads it.
        const HelpDocument parsed(QString::fromUtf8(content));
    } catch (const EHelpFileRefused& refused) {
        CentredMessageBox box(QMessageBox::Warning, warningCaption,
            unreadableMessage(m_fileName, QString::fromStdString(refused.message())),
            QApplication::activeWindow());
        box.setObjectName(QStringLiteral("HelpMissingBox"));
        box.exec();
        return false;
    }

    if (!m_window) {
        m_window = std::make_unique<SelfContainedBrowser>();
        m_window->setObjectName(QStringLiteral("HelpViewer"));
        m_window->setWindowTitle(windowTitle);
        m_window->setOpenLinks(false);
        // A caret the arrows move, so that a screen reader reads the text line
        // by line and from the caret on; links stay followed by click and key.
        m_window->setTextInteractionFlags(Qt::TextBrowserInteraction | Qt::TextSelectableByKeyboard);
        QTextBrowser* browser = m_window.get();
        QObject::connect(browser, &QTextBrowser::anchorClicked, browser,
            [browser](const QUrl& link) { followLink(*browser, link); });
        m_window->resize(windowSize);
        // Closing the game's window ends the program even while help is open.
        m_window->setAttribute(Qt::WA_QuitOnClose, false);
        for (const QKeySequence& key : { QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W) }) {
            auto* closer = new QShortcut(key, browser);
            QObject::connect(closer, &QShortcut::activated, browser, [this] {
                m_window->close();
                // The game takes the keyboard back, also where no window
                // manager hands it over.
                if (m_companion != nullptr)
                    m_companion->activateWindow();
            });
        }
    }
    // A viewer the player has open stays where they have it; one that opens
    // anew stands beside the game, which it would otherwise cover where no
    // window manager places it.
    if (!m_window->isVisible() && m_companion != nullptr && m_companion->screen() != nullptr) {
        const QRect frame = m_window->frameGeometry();
        const QSize margins = frame.size() - m_window->size();
        const QRect placed = placeBeside(
            m_companion->frameGeometry(), windowSize + margins, m_companion->screen()->availableGeometry());
        m_window->resize(placed.size() - margins);
        m_window->move(placed.topLeft());
    }
    m_window->setHtml(QString::fromUtf8(content));
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
    m_window->scrollToAnchor(anchorFor(context));
    return true;
}

} // namespace kelvaro
