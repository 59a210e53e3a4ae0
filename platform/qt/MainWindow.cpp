#include "platform/qt/MainWindow.h"

#include "game/SceneConstants.h"
#include "game/SpokenText.h"
#include "platform/qt/CentredMessageBox.h"
#include "platform/qt/LetterTile.h"
#include "platform/qt/SceneView.h"
#include "platform/qt/ScreenPlacement.h"
#include "platform/qt/WindowGeometry.h"
#include "platform/qt/accessibility/AccessibleInterfaces.h"
#include "platform/qt/accessibility/ReadablePalette.h"
#include "platform/qt/accessibility/WindowAccessibility.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <QStyleFactory>
#include <QTimer>

#include <algorithm>
#include <malloc.h>
#include <string_view>

namespace kelvaro {

namespace {
const QString title = QStringLiteral("Kelvaro");
const QString informationCaption = QStringLiteral("Information");

QColor toQColor(TColor color)
{
    return QColor(static_cast<int>((color >> 16) & 0xFF), static_cast<int>((color >> 8) & 0xFF),
        static_cast<int>(color & 0xFF));
}

TColor fromQColor(const QColor& color)
{
    return (static_cast<TColor>(color.red()) << 16) | (static_cast<TColor>(color.green()) << 8)
        | static_cast<TColor>(color.blue());
}

QFont pixelFont(const QString& family, int pixels)
{
    QFont font(family);
    font.setBold(true);
    font.setPixelSize(pixels);
    // What the window writes in these faces is its own captions, the tiles'
    // letters and the word's pattern, whose places are only ever a to z or an
    // underscore: Latin text that needs no shaping. Shaping it would read each
    // face's substitution and positioning tables into memory for nothing.
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

// The largest character height from wordFontMinPixels up to wordFontPixels at
// which the text fits the width; the smallest when it fits at none.
int wordFontPixelsFor(QFont font, const QString& text, int width)
{
    const auto fits = [&](int pixels) {
        font.setPixelSize(pixels);
        const QFontMetrics metrics(font);
        // A glyph may reach past its advance (the underscore does), so room for
        // the widest such overhang is left at either end.
        const int overhang = std::max({ 0, -metrics.minLeftBearing(), -metrics.minRightBearing() });
        return metrics.horizontalAdvance(text) + 2 * overhang <= width;
    };
    if (fits(WindowGeometry::wordFontPixels))
        return WindowGeometry::wordFontPixels;
    // A pattern too wide even at the smallest size is not searched through:
    // each measurement of a very long pattern takes its time.
    if (!fits(WindowGeometry::wordFontMinPixels))
        return WindowGeometry::wordFontMinPixels;
    // Text grows with its character height, so a search by halves finds the
    // largest height that fits in a few measurements, even for a very long text.
    int low = WindowGeometry::wordFontMinPixels;
    int high = WindowGeometry::wordFontPixels;
    while (high - low > 1) {
        const int middle = (low + high) / 2;
        (fits(middle) ? low : high) = middle;
    }
    return low;
}

// CR LF, a lone LF and a lone CR each break a line of the box's text.
QString plainLines(const std::string& utf8)
{
    QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}
} // namespace

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent)
{
    installAccessibleInterfaces();
    setObjectName(QStringLiteral("fMain"));
    setWindowTitle(title);
    // The window shows the application's icon, which main sets once.
    buildControls();
    m_accessibility = std::make_unique<WindowAccessibility>(*this, m_tiles, *m_word, *m_scene);
    buildMenu();
    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("Timer1"));
    m_timer->setInterval(scene::timerIntervalMs);
    connect(m_timer, &QTimer::timeout, this, [this] {
        if (m_events != nullptr)
            m_events->Timer1Timer();
    });
    // The start-up and the first tick (which decodes the first pictures)
    // leave freed blocks inside the heap; the C library keeps them for later
    // unless asked to give their pages back. That is asked once, after the
    // first tick, by a connection that then undoes itself, so no later tick
    // pays for the question.
    connect(
        m_timer, &QTimer::timeout, this, [] { ::malloc_trim(0); }, Qt::SingleShotConnection);
    resize(WindowGeometry::clientWidth, WindowGeometry::clientHeight + menuBar()->sizeHint().height());
}

MainWindow::~MainWindow() = default;

void MainWindow::buildControls()
{
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    // The game's colours keep the face they were chosen for under any theme.
    client->setPalette(readablePalette());
    client->setAutoFillBackground(true);
    client->setFont(pixelFont(QStringLiteral("Arial"), WindowGeometry::windowFontPixels));
    client->setFocusPolicy(Qt::NoFocus);
    setCentralWidget(client);

    // Raised outside, lowered inside: a one-pixel ring of each.
    auto* panel = new QFrame(client);
    panel->setObjectName(QStringLiteral("pnlLeft"));
    panel->setFrameStyle(QFrame::Box | QFrame::Raised);
    panel->setLineWidth(1);
    panel->setMidLineWidth(0);
    panel->setGeometry(WindowGeometry::pnlLeft);

    m_scene = new SceneView(panel);
    m_scene->setObjectName(QStringLiteral("imgSpace"));
    m_scene->setGeometry(WindowGeometry::imgSpace);

    m_word = new QLabel(title, panel);
    m_word->setObjectName(QStringLiteral("lblWord"));
    m_word->setGeometry(WindowGeometry::lblWord);
    m_word->setTextFormat(Qt::PlainText);
    m_word->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_word->setWordWrap(false);
    m_word->setFont(pixelFont(QStringLiteral("Comic Sans MS"), WindowGeometry::wordFontPixels));
    QPalette navy = m_word->palette();
    navy.setColor(QPalette::WindowText, toQColor(Colors::navy));
    m_word->setPalette(navy);

    m_exit = new QPushButton(QStringLiteral("&Exit"), client);
    m_exit->setObjectName(QStringLiteral("btnExit"));
    m_exit->setGeometry(WindowGeometry::btnExit);
    m_exit->setFocusPolicy(Qt::StrongFocus);
    // The client area keeps its light face under any theme, but a style that
    // draws buttons in colours of its own (a dark or a high-contrast inverse
    // one) would put the black caption on a dark button: Exit is drawn by the
    // toolkit's style that draws from the palette.
    if (QStyle* fromPalette = QStyleFactory::create(QStringLiteral("Fusion"))) {
        fromPalette->setParent(m_exit);
        m_exit->setStyle(fromPalette);
    }
    // Enter on the focused button presses it, as Space does.
    m_exit->setAutoDefault(true);
    connect(m_exit, &QPushButton::clicked, this, [this] { post(&WindowEvents::btnExitClick); });
    // The button takes no typed characters, so its accelerator works without Alt too.
    for (const QKeySequence& key : { QKeySequence(Qt::Key_E), QKeySequence(Qt::SHIFT | Qt::Key_E) }) {
        auto* accelerator = new QShortcut(key, this);
        connect(accelerator, &QShortcut::activated, m_exit, &QPushButton::click);
    }
    m_exit->setFocus();

    for (int n = scene::firstTile; n <= scene::lastTile; ++n) {
        auto* tile = new LetterTile(scene::tileLetter(n), client);
        tile->setObjectName(QStringLiteral("Panel%1").arg(n));
        tile->setGeometry(WindowGeometry::tile(n));
        tile->setCaptionColor(toQColor(Colors::green));
        connect(tile, &LetterTile::clicked, this, [this, n] {
            QMetaObject::invokeMethod(
                this,
                [this, n] {
                    if (m_events != nullptr)
                        m_events->PanelClick(n);
                },
                Qt::QueuedConnection);
        });
        m_tiles[static_cast<std::size_t>(n - scene::firstTile)] = tile;
    }
}

void MainWindow::buildMenu()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));

    QMenu* game = bar->addMenu(QStringLiteral("&Game"));
    game->setObjectName(QStringLiteral("GameMenu"));
    // Every entry carries its help context: the help viewer opens a topic by it.
    game->menuAction()->setProperty("helpContext", scene::gameMenuContext);
    QAction* newGame = game->addAction(QStringLiteral("&New Game"));
    newGame->setObjectName(QStringLiteral("New"));
    newGame->setShortcut(QKeySequence(Qt::Key_F2));
    newGame->setProperty("helpContext", scene::gameMenuContext);
    connect(newGame, &QAction::triggered, this, [this] { post(&WindowEvents::NewClick); });

    m_sound = game->addAction(QStringLiteral("&Sound"));
    m_sound->setObjectName(QStringLiteral("Sound"));
    m_sound->setCheckable(true);
    m_sound->setChecked(true);
    m_sound->setProperty("helpContext", scene::soundContext);
    connect(m_sound, &QAction::triggered, this, [this] {
        // The handler toggles the mark itself, so the toolkit's own toggle is undone.
        m_sound->setChecked(!m_sound->isChecked());
        post(&WindowEvents::SoundClick);
    });

    QAction* exit = game->addAction(QStringLiteral("E&xit"));
    exit->setObjectName(QStringLiteral("Exit1"));
    exit->setProperty("helpContext", scene::gameMenuContext);
    connect(exit, &QAction::triggered, this, [this] { post(&WindowEvents::Exit1Click); });

    game->installEventFilter(this);

    QMenu* help = bar->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("HelpMenu"));
    help->menuAction()->setProperty("helpContext", scene::helpMenuContext);
    QAction* topics = help->addAction(QStringLiteral("Help &Topics"));
    topics->setObjectName(QStringLiteral("HelpTopics"));
    topics->setShortcut(QKeySequence(Qt::Key_F1));
    topics->setProperty("helpContext", scene::helpMenuContext);
    connect(topics, &QAction::triggered, this, [this] { post(&WindowEvents::HelpTopicsClick); });

    QAction* about = help->addAction(QStringLiteral("&About Kelvaro"));
    about->setObjectName(QStringLiteral("About"));
    about->setProperty("helpContext", scene::aboutContext);
    connect(about, &QAction::triggered, this, [this] { post(&WindowEvents::AboutClick); });
    help->installEventFilter(this);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    // F1 in an open menu asks for help on the highlighted entry, by its help context.
    auto* menu = qobject_cast<QMenu*>(watched);
    if (menu != nullptr && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
        const QAction* entry = menu->activeAction() != nullptr ? menu->activeAction() : menu->menuAction();
        const int context = entry->property("helpContext").toInt();
        leaveMenus();
        if (m_helpOpener)
            QMetaObject::invokeMethod(
                this, [this, context] { m_helpOpener(context); }, Qt::QueuedConnection);
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::leaveMenus()
{
    // The menus are left the way the player leaves them, by Esc: one Esc for
    // each open menu, then one for the bar. Closing a menu in any other way
    // leaves the bar in its keyboard mode, holding the focus, so that Enter and
    // Space would no longer reach the Exit button.
    QKeyEvent cancel(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    for (QWidget* open = QApplication::activePopupWidget(); open != nullptr;
         open = QApplication::activePopupWidget()) {
        QCoreApplication::sendEvent(open, &cancel);
        // A popup that takes no Esc is closed outright.
        if (open == QApplication::activePopupWidget())
            open->close();
    }
    if (QMenuBar* bar = menuBar(); bar->hasFocus() || bar->activeAction() != nullptr) {
        QKeyEvent leaveBar(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(bar, &leaveBar);
    }
}

void MainWindow::attach(WindowEvents& events)
{
    m_events = &events;
    m_events->FormCreate();
}

void MainWindow::showCentred()
{
    show();
    // The program's window takes the keyboard at once, as a main window does
    // when it is started, also where no window manager hands it over.
    raise();
    activateWindow();
    // The frame's size is known once the window exists. On a screen too small
    // for it, the frame starts at the top left, so that the menu bar is in sight.
    if (const QScreen* where = screen())
        move(placedOnScreen(
            frameGeometry().size(), where->availableGeometry().center(), where->availableGeometry()));
    // Without a window manager the window may never be activated; the game's
    // start-up sequence runs once, whichever of the two reaches it first.
    post(&WindowEvents::FormActivate);
}

void MainWindow::post(void (WindowEvents::*handler)())
{
    QMetaObject::invokeMethod(
        this,
        [this, handler] {
            if (m_events != nullptr)
                (m_events->*handler)();
        },
        Qt::QueuedConnection);
}

bool MainWindow::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate)
        post(&WindowEvents::FormActivate);
    // A modal box has closed: the window that owned it takes the keyboard
    // again, also where no window manager hands it back.
    if (event->type() == QEvent::WindowUnblocked && isVisible())
        activateWindow();
    return QMainWindow::event(event);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (m_events != nullptr)
        m_events->FormClose();
    event->accept();
}

LetterTile& MainWindow::tile(int n) const
{
    Q_ASSERT(n >= scene::firstTile && n <= scene::lastTile);
    return *m_tiles.at(static_cast<std::size_t>(n - scene::firstTile));
}

char32_t MainWindow::tileCaption(int n) const
{
    return tile(n).caption();
}

void MainWindow::setTile(int n, const TileView& view)
{
    LetterTile& t = tile(n);
    t.setEnabled(view.enabled);
    t.setCaptionColor(toQColor(view.color));
    t.setRaised(view.bevel == Bevel::Raised);
    m_accessibility->tileChanged(n, view.state);
}

TColor MainWindow::tileCaptionColor(int n) const
{
    return fromQColor(tile(n).captionColor());
}

void MainWindow::setWordText(const WordPattern& pattern)
{
    // Every character moves the pen on by one pixel at least, so a pattern of
    // more characters than the label is pixels wide fits at no size: it shows at
    // the smallest size, centred and clipped. The label then gets only the
    // middle it can show, starting on a place, so that a word of millions of
    // letters costs no measuring and no layout of characters nobody sees.
    const std::size_t width = static_cast<std::size_t>(std::max(m_word->contentsRect().width(), 0));
    const bool fitsAtNoSize = pattern.fitsNoFontIn(width);
    const std::u32string part = pattern.centredPart(width);
    const QString shown = QString::fromUcs4(part.data(), static_cast<qsizetype>(part.size()));
    // The whole pattern must show: a pattern too wide for the label at its own
    // height is shown in a smaller font.
    QFont font = m_word->font();
    font.setPixelSize(fitsAtNoSize ? WindowGeometry::wordFontMinPixels
                                   : wordFontPixelsFor(font, shown, static_cast<int>(width)));
    m_word->setFont(font);
    m_word->setText(shown);
    // What a reader hears spells only the first places, so it too costs no
    // more than the label shows.
    m_accessibility->wordChanged(spokenPattern(pattern));
}

void MainWindow::setTimerEnabled(bool on)
{
    if (on)
        m_timer->start();
    else
        m_timer->stop();
}

bool MainWindow::timerEnabled() const
{
    return m_timer->isActive();
}

bool MainWindow::soundChecked() const
{
    return m_sound->isChecked();
}

void MainWindow::setSoundChecked(bool checked)
{
    m_sound->setChecked(checked);
}

void MainWindow::showInformation(const std::string& text)
{
    CentredMessageBox box(QMessageBox::Information, informationCaption, plainLines(text), this);
    box.setObjectName(QStringLiteral("InformationBox"));
    box.exec();
}

void MainWindow::openHelp(int context)
{
    if (m_helpOpener)
        m_helpOpener(context);
}

void MainWindow::sceneChanged(const Bitmap32& scene, RowSpan rows)
{
    m_scene->showScene(scene, rows);
}

void MainWindow::sceneDescribed(const std::string& text)
{
    m_accessibility->sceneDescribed(text);
}

void MainWindow::announce(const std::string& text)
{
    m_accessibility->announce(text);
}

void MainWindow::closeWindow()
{
    close();
}

} // namespace kelvaro
